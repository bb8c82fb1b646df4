/*
 * Supplies the steps that the sending screens share, leaving each to add its own criteria and
 * button actions. A screen builds a condition, extends it with pendentes(), counts it with
 * total(), loads it with abreBoletos(), then passes the list to entrega() and relatorio(). The
 * rows travel through Bol and AxBol in the shared data module, not through parameters. Loading and
 * delivery need the facade, which exists only between formShow() and formClose().
 */
#include "receivables/tfrmremessaboletos.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/configboleto.h"
#include "receivables/listaboletos.h"
#include "receivables/listasetbol.h"
#include "receivables/tfrmrelbol.h"
#include "receivables/utilboletos.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

TFrmRemessaBoletos::TFrmRemessaBoletos(QWidget* parent) : core::TFrmModFiltro(parent)
{
    resize(720, 420);
    auto* corpo = new QWidget(this);
    criterios = new QGridLayout(corpo);
    criterios->setContentsMargins(8, 36, 8, 4);
    criterios->addWidget(core::CriaRotulo(corpo, "", "Bco/Cart:"), 0, 0);
    DBSetBol = new QComboBox(corpo);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    criterios->addWidget(DBSetBol, 0, 1);
    LblSetBol = core::CriaRotulo(corpo, "LblSetBol");
    Conta = core::CriaRotulo(corpo, "Conta");
    criterios->addWidget(LblSetBol, 0, 2);
    criterios->addWidget(Conta, 0, 3);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    criterios->addWidget(BtnFiltrar, 0, 4);
    // Placed above the base's own content; the unchecked cast needs the base layout to be a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    BtnOK = core::CriaBotao(Panel1, "BtnOK", "&Arquivo", 0, "Gerar Arquivo");
    BtnOK->setAutoDefault(false);
    BtnOK->setGeometry(68, 8, 88, 25);
    BtnVis->setText(QStringLiteral("&Relatório"));
    BtnVis->setGeometry(160, 8, 88, 25);
    BtnImp->hide();
    BtnSair->setText(QStringLiteral("Sair"));
    // The lambdas call virtual methods, so a click reaches the derived screen's version even
    // though the connection is made in this constructor.
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    // Reading the bank's details may throw, and Qt does not support exceptions leaving a slot, so
    // the call goes through Protegido.
    connect(DBSetBol, &QComboBox::currentIndexChanged, this,
            [this] { core::Protegido([this] { MostraSetBol(DBSetBol, LblSetBol, Conta); }); });
    // These datasets belong to the data module, so rows left open by an earlier use are dropped
    // before this screen starts.
    DM->Bol.close();
    DM->AxBol.close();
}

// Defined here because the header only forward-declares TFrmUtilBoletos, and unique_ptr needs the
// full type to delete it.
TFrmRemessaBoletos::~TFrmRemessaBoletos() = default;

void TFrmRemessaBoletos::formShow()
{
    CarregaSetBol(DBSetBol);
    boletos_ = std::make_unique<TFrmUtilBoletos>(this);
}

// The facade goes first, while the datasets it works with are still open.
void TFrmRemessaBoletos::formClose()
{
    boletos_.reset();
    DM->Bol.close();
    DM->AxBol.close();
}

QString TFrmRemessaBoletos::bancoEscolhido()
{
    const QString codigo = SetBolEscolhido(DBSetBol).codigo;
    if (codigo.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o Banco/Carteira"));
        DBSetBol->setFocus();
    }
    return codigo;
}

QString TFrmRemessaBoletos::bancoETitulo() const
{
    const ItemSetBol s = SetBolEscolhido(DBSetBol);
    return s.codigo + QStringLiteral("  ") + s.nome;
}

// The text begins with " and ", so the caller must put a condition before it. The values go into
// the caller's map under banco, hoje, nao and carteira, names its own condition must not use for
// anything else.
QString TFrmRemessaBoletos::pendentes(QVariantMap& p)
{
    const QString codigo = SetBolEscolhido(DBSetBol).codigo;
    p[QStringLiteral("banco")] = codigo;
    p[QStringLiteral("hoje")] = core::agoraServidor().date();
    p[QStringLiteral("nao")] = false;
    QString sql = QStringLiteral(" and m.fpg='BR' and m.baixa='N' and m.banco=:banco and m.dtpgto>=:hoje"
                                 " and (m.rem_banco is null or m.rem_banco=:nao)");
    // Bank 341 keeps the carteira in its bank numbers: 341-175 sends those of 175 only.
    if (codigo.left(3) == QLatin1String("341")) {
        // For 341-175, mid(4, 3) skips the bank and the hyphen and leaves 175. The escape clause
        // has to name the same character that LikeComecaCom uses for escaping.
        sql += QStringLiteral(" and m.nrobanco like :carteira escape '\\'");
        p[QStringLiteral("carteira")] = Bib::LikeComecaCom(codigo.mid(4, 3));
    }
    return sql;
}

namespace {
// Shared by total() and abreBoletos() so that both see the same rows. The inner join leaves out
// entries without a matching cliforn of tipo 'C', and the trailing "where " means the condition
// cannot be empty.
const QString kDe = QStringLiteral(" from movfin m join cliforn c on c.codigo=m.cliforn and c.tipo='C' where ");
}

// With no matching rows the count is 0 but the SQL sum is null, so callers should test the count,
// not the value.
std::pair<int, Currency> TFrmRemessaBoletos::total(const QString& condicao, const QVariantMap& parametros)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select count(*) as qtde, sum(m.vlpgto) as valor") + kDe + condicao);
    for (auto i = parametros.begin(); i != parametros.end(); ++i)
        q.setParam(i.key(), i.value());
    q.open();
    return {q[QStringLiteral("QTDE")].asInteger(), q[QStringLiteral("VALOR")].asCurrency()};
}

// colunas is joined straight after "nome", so extra columns must bring their own leading comma.
// The rows come out by order number and then by compl.
bool TFrmRemessaBoletos::abreBoletos(const QString& condicao, const QVariantMap& parametros, const QString& colunas)
{
    return boletos_->FiltraBoletos(QStringLiteral("select m.*, c.nome as nome") + colunas + kDe + condicao
                                       + QStringLiteral(" order by m.nped, m.compl"),
                                   false, parametros);
}

// Fails with a message when the bank has no settings for the current branch, and quietly when the
// dialog is not confirmed. In both cases linhaArquivo keeps its earlier text.
bool TFrmRemessaBoletos::entrega(int qtde, double valor)
{
    const QString codigo = SetBolEscolhido(DBSetBol).codigo;
    ConfigBoleto config;
    if (!ConfigBoleto::le(DM->connection(), codigo, core::principal().vFilial, &config)) {
        ui::showMessage(u8("A configuração de boleto %1 não foi encontrada.").arg(codigo));
        return false;
    }
    TFrmUtilBoletos& f = *boletos_;
    f.SetBol = config;
    // For 341-175 the bank is 341, while vCodBol keeps the whole code.
    f.vCodBanco = codigo.left(3);
    f.vCodBol = codigo;
    f.PreencheTela(LblSetBol->text(), qtde, valor);
    // Puts the work list on its first row, wherever earlier use left it.
    DM->AxBol.first();
    if (f.showModal() != ui::mrOk)
        return false;
    // Read again because the copy loaded above predates the file the facade has just numbered.
    // With ULTARQ at 12 and a file named cob.txt, the line reads "cob.txt - Arquivo: 12".
    ConfigBoleto::le(DM->connection(), codigo, core::principal().vFilial, &config);
    linhaArquivo = f.NomeArq->text().trimmed() + QStringLiteral(" - Arquivo: ") + QString::number(config.ULTARQ);
    return true;
}

// Prints whatever AxBol holds at the time, so callers check first that it is open and has rows. An
// empty printer name ends it with nothing printed; otherwise the dialog may have changed copias
// from its default of 1.
void TFrmRemessaBoletos::relatorio(const QString& tit, const QString& tit2)
{
    TFrmRelBol r(DM->AxBol, this);
    int copias = 1;
    if (ui::ui().choosePrinter(QStringLiteral("Imprimir"), r.printerName(), &copias).isEmpty())
        return;
    r.QR.title = windowTitle();
    r.QR.copies = copias;
    r.tit = tit;
    r.Tit2 = tit2;
    r.QRPreview();
}

} // namespace nvx::receivables
