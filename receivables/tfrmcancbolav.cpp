/*
 * Lists the open boletos of movfin that match the user's criteria and cancels the one picked.
 * BtnFiltrarClick turns the four fields into a condition and a value, kept in condicao_ and
 * valor_, and abreLista runs them through Fin, which feeds the grid. A click in the grid moves Fin
 * to that row, and BtnOKClick works on Fin's current record, so the two must stay in step. Whether
 * a cancellation succeeds or ends in ErroCancelamento, the list is read again from the stored
 * condition, not from what the fields hold by then.
 */
#include "receivables/tfrmcancbolav.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "receivables/cancelamentoboleto.h"
#include "receivables/listaboletos.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// The select list of abreLista. Besides the grid columns it must keep nreg and nrobanco, which
// BtnOKClick reads, and cliforn, which BtnFiltrarClick reads.
const char* const kColunasFin =
    "nreg, nped, dtlcto, vlpgto, ndocto, dtpgto, imp, nrobanco, descricao, cliforn, compl, banco, dt_docto, vendedor, "
    "comissao, serie, filial, fpg, dtvencto, vlvencto, baixa, rem, grupo, vldesc, tipo, dc, conta, ccusto, tpnf, nf";

} // namespace

TFrmCancBolAv::TFrmCancBolAv(QWidget* parent) : core::TFrmPerg(parent), Fin(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCancBolAv"));
    setWindowTitle(u8("Boleto Bancário"));
    setMinimumSize(760, 460);
    auto* raiz = new QVBoxLayout;
    raiz->addWidget(core::CriaRotulo(this, "LblProcesso", "Cancelamento de Boletos"));
    auto* g = new QGridLayout;
    // Puts a caption in row 0 and its field in row 1 of the same column, and makes Enter in the
    // field run the filter.
    const auto campo = [&](const char* nome, const char* rotulo, int coluna) {
        g->addWidget(core::CriaRotulo(this, "", rotulo), 0, coluna);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        g->addWidget(e, 1, coluna);
        connect(e, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { BtnFiltrarClick(); }); });
        return e;
    };
    Ped = campo("Ped", "Pedido", 0);
    // The limit of nine digits fits an int. Qt emits returnPressed on a validated field only when
    // its text is acceptable, so Enter in an empty Ped does not filter.
    Ped->setValidator(new QIntValidator(0, 999999999, Ped));
    NF = campo("NF", "NFiscal", 1);
    Boleto = campo("Boleto", "Boleto", 2);
    DBCF = campo("DBCF", "Cliente:", 3);
    BtnCF = core::CriaBotao(this, "BtnCF", "&C");
    BtnCF->setAutoDefault(false);
    g->addWidget(BtnCF, 1, 4);
    LblCF = core::CriaRotulo(this, "LblCF");
    g->addWidget(LblCF, 1, 5);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 1, 6);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 0, "Limpa os critérios");
    BtnLimpar->setAutoDefault(false);
    g->addWidget(BtnLimpar, 1, 7);
    raiz->addLayout(g);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para cancelar o Boleto"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new db::DataSetModel(&Fin, DBGrid1);
    // The two lists are paired by position, field name first and heading second, so a column is
    // added or moved in both.
    modelo->setColumns({QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("COMPL"), QStringLiteral("NDOCTO"),
                        QStringLiteral("NROBANCO"), QStringLiteral("DTPGTO"), QStringLiteral("VLPGTO")},
                       {QStringLiteral("NPED"), QStringLiteral("NFiscal"), QStringLiteral("#"), QStringLiteral("NDOCTO"),
                        u8("Nosso Número"), QStringLiteral("DTPGTO"), QStringLiteral("VLPGTO")});
    DBGrid1->setModel(modelo);
    raiz->addWidget(DBGrid1, 1);
    // The cast relies on the base form having a QVBoxLayout. Index 0 puts the criteria and grid
    // above what the base form laid out.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, raiz, 1);

    BtnOK->setText(QStringLiteral("&Cancelar"));
    BtnOK->setToolTip(QStringLiteral("Cancela o boleto selecionado"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBCFChange(); }); });
    // View rows count from 0 and record numbers from 1: a click on the first row, row 0, sets
    // record 1.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && Fin.active())
            Fin.setRecNo(i.row() + 1);
    });
    // Sets the record itself before calling BtnOKClick, so the cancellation is asked for the row
    // under the mouse.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        core::Protegido([this, i] {
            if (i.isValid() && Fin.active())
                Fin.setRecNo(i.row() + 1);
            BtnOKClick();
        });
    });
    core::LISTA_IMAGENS(this);
}

TFrmCancBolAv::~TFrmCancBolAv() = default;

// Looks the customer up once the code has six characters, so that typing "00012" makes no query
// and the sixth digit does.
void TFrmCancBolAv::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
}

void TFrmCancBolAv::BtnCFClick()
{
    const QVariantMap escolhido = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCFClick"));
    if (escolhido.isEmpty())
        return;
    // Changing the text runs DBCFChange, which may write LblCF; the name from the picker is set
    // afterwards and stands.
    DBCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString());
}

// Forgetting condicao_ matters as much as clearing the fields: with it empty, abreLista closes the
// list and opens nothing.
void TFrmCancBolAv::BtnLimparClick()
{
    Fin.close();
    condicao_.clear();
    for (QLineEdit* e : {Ped, NF, Boleto, DBCF})
        e->clear();
    LblCF->clear();
}

// With all four fields blank it returns before touching the current list or its stored condition.
void TFrmCancBolAv::BtnFiltrarClick()
{
    const QString ped = Ped->text().trimmed();
    const QString nf = NF->text().trimmed();
    const QString boleto = Boleto->text().trimmed();
    const QString cliente = DBCF->text().trimmed();
    if (ped.isEmpty() && nf.isEmpty() && boleto.isEmpty() && cliente.isEmpty())
        return;
    if (!CriterioBoleto(ped, nf, boleto, cliente, &condicao_, &valor_))
        return;
    abreLista();
    if (Fin.isEmpty()) {
        ui::warning(u8("Não existem boletos em aberto com estes critérios"));
        return;
    }
    const QString codigo = Fin[QStringLiteral("CLIFORN")].asString().trimmed();
    if (Bib::AchaCliente(QStringLiteral("C"), codigo)) {
        // Keeps setText from running DBCFChange, which would look the same customer up again. The
        // name is written directly from DM->Clientes instead.
        const QSignalBlocker b(DBCF);
        DBCF->setText(codigo);
        LblCF->setText(DM->Clientes[QStringLiteral("NOME")].asString());
    }
}

void TFrmCancBolAv::abreLista()
{
    Fin.close();
    if (condicao_.isEmpty())
        return;
    // Whatever the criteria, only rows with a non-blank bank number, form BR and baixa 'N' are
    // listed. The condition is placed in the text, while its value is bound as the parameter
    // valor.
    Fin.setSql(QStringLiteral("select %1 from movfin where %2 and nrobanco is not null and trim(nrobanco)<>'' "
                              "and fpg='BR' and baixa='N' order by nf, compl")
                   .arg(QLatin1String(kColunasFin), condicao_));
    Fin.setParam(QStringLiteral("valor"), valor_);
    Fin.open();
}

void TFrmCancBolAv::BtnOKClick()
{
    if (!Fin.active() || Fin.isEmpty())
        return;
    // Both values are copied before the question and the cancellation, because abreLista closes
    // Fin and loses the current record.
    const qint64 nreg = Fin[QStringLiteral("NREG")].asLargeInt();
    const QString nrobanco = Fin[QStringLiteral("NROBANCO")].asString();
    if (!ui::confirm(PerguntaCancelaBoleto(DM->connection(), nreg), QStringLiteral("Atenção!")))
        return;
    try {
        CancelaBoleto(DM->connection(), nreg, nrobanco);
    } catch (const ErroCancelamento& e) {
        // The list is refreshed before the message appears, so the grid behind it already shows
        // the state in the database. Other exceptions are not caught here and leave the method.
        abreLista();
        ui::error(e.mensagem());
        return;
    }
    abreLista();
}

} // namespace nvx::receivables
