/*
 * Runs a list-and-record form over est_corte and, inside the record page, a second list over
 * est_corte_csg for the product on the current row. Rows are read through two queries, Tabela()
 * and auxCsg_, while changes go through free functions such as GravaPosicaoCorte, so a query has
 * to be rerun before it shows what was written. The handlers share filial_ and the cursors of both
 * queries, and take the product and holder keys from those cursors at the moment of use.
 */
#include "stock/inventario/tfrmposcorte.h"

#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/abort.h"
#include "platform/base/currency.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/inventario/posicaocorte.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace nvx::stock {

namespace {

const QString kAtencaoCorte = QStringLiteral("Atenção");
// Shown when deleting a holder or a product fails, in place of the database's message, which the
// two save handlers do show.
const QString kSemExclusao = QStringLiteral("Registro não disponível para exclusão\rTente novamente mais tarde");

// Returns the query still closed; the constructor opens it. FILIAL is selected although the grid
// does not show it, because it is half of the key declared below.
std::unique_ptr<db::Query> linhasCorte(const QString& filial)
{
    auto q = std::make_unique<db::Query>(&core::DM->connection());
    q->setSql(QStringLiteral("select nbook, titulo, disp, consig, exame, preco, outs, sdant, filial from est_corte "
                             "where filial = :filial order by titulo"));
    q->setParam(QStringLiteral("filial"), filial);
    q->setUpdateTable(QStringLiteral("EST_CORTE"));
    q->setKeyFields(QStringLiteral("FILIAL;NBOOK"));
    return q;
}

// Base is opened before the flag is read from it. With AGRUPAFILIAL set the form works on the rows
// stored under "00", otherwise on those of vFilial.
QString filialCorte()
{
    core::DM->Base.open();
    return core::DM->Base[QStringLiteral("AGRUPAFILIAL")].asBoolean() ? QStringLiteral("00") : core::principal().vFilial;
}

QLineEdit* campoCorte(QWidget* pai, const char* nome, const QRect& lugar, bool somenteLeitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(lugar);
    e->setReadOnly(somenteLeitura);
    return e;
}

} // namespace

// filialCorte runs twice because the base class needs the branch before the member filial_ exists.
// Both calls must give the same code: the first filters the product list, the second is used for
// the breakdown and the writes.
TFrmPosCorte::TFrmPosCorte(QWidget* parent)
    : TFrmManPageControl(linhasCorte(filialCorte()), parent), filial_(filialCorte()),
      auxCsg_(std::make_unique<db::Query>(&core::DM->connection()))
{
    setObjectName(QStringLiteral("FrmPosCorte"));
    setWindowTitle(QStringLiteral("Inventário - Posição de Corte"));
    resize(640, 460);
    Tabela()->open();
    Modelo()->setColumns({QStringLiteral("NBOOK"), QStringLiteral("TITULO"), QStringLiteral("DISP"),
                          QStringLiteral("CONSIG"), QStringLiteral("EXAME"), QStringLiteral("PRECO")},
                         {QStringLiteral("#Produto"), QStringLiteral("Título"), QStringLiteral("Disp"),
                          QStringLiteral("Consig"), QStringLiteral("Exame"), QStringLiteral("Preço")});
    // Rows are never added here, nor only looked at.
    BtnIncluir->hide();
    BtnVisualizar->hide();

    core::CriaRotulo(TbsFicha, "LblCodigo", "Código:", QRect(16, 40, 60, 16));
    // Code and title are read-only because they only identify the product; Confirmar takes its key
    // from the table, not from these boxes.
    DBCodigo = campoCorte(TbsFicha, "DBCodigo", QRect(90, 38, 80, 22), true);
    core::CriaRotulo(TbsFicha, "LblTitulo", "Título:", QRect(16, 66, 60, 16));
    DBTitulo = campoCorte(TbsFicha, "DBTitulo", QRect(90, 64, 420, 22), true);
    core::CriaRotulo(TbsFicha, "LblDisp", "Disponível:", QRect(16, 92, 70, 16));
    DBDisp = campoCorte(TbsFicha, "DBDisp", QRect(90, 90, 80, 22), false);
    core::CriaRotulo(TbsFicha, "LblPreco", "Preço:", QRect(190, 92, 50, 16));
    DBPreco = campoCorte(TbsFicha, "DBPreco", QRect(240, 90, 90, 22), false);
    BtnConfirmar->setText(QStringLiteral("&Gravar"));
    BtnCancelar->setText(QStringLiteral("Cancelar"));
    BtnExcluir2 = core::CriaBotao(TbsFicha, "BtnExcluir2", "&Excluir", 0, "Exclui o item selecionado");
    BtnExcluir2->setGeometry(420, 90, 90, 24);

    PgcCsg = new QStackedWidget(TbsFicha);
    PgcCsg->setObjectName(QStringLiteral("PgcCsg"));
    PgcCsg->setGeometry(16, 124, 600, 220);
    auto* tabLista = new QWidget;
    tabLista->setObjectName(QStringLiteral("TabLista"));
    // The grid is bound to a query that has no SQL yet; abreDetalhe supplies it. OPERACAO and NOME
    // are aliases computed in that select, so renaming them there breaks these columns.
    DBGrid1 = core::CriaGradeLista(tabLista, auxCsg_.get(),
                                   {QStringLiteral("OPERACAO"), QStringLiteral("CLIFORN"), QStringLiteral("NOME"),
                                    QStringLiteral("QTDE")},
                                   {QStringLiteral("Operação"), QStringLiteral("Cli/Forn"), QStringLiteral("Nome"),
                                    QStringLiteral("Qtde")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(0, 0, 600, 220);
    DBGrid1->setToolTip(QStringLiteral("Selecione o ítem ou dê um clique duplo para Alterar"));
    auto* tabDados = new QWidget;
    tabDados->setObjectName(QStringLiteral("TabDados"));
    core::CriaRotulo(tabDados, "LblOp", "Operação:", QRect(8, 10, 70, 16));
    LblOperacao = core::CriaRotulo(tabDados, "LblOperacao", "", QRect(90, 10, 200, 16));
    core::CriaRotulo(tabDados, "LblCf", "Cli/Forn:", QRect(8, 36, 70, 16));
    LblCliForn = core::CriaRotulo(tabDados, "LblCliForn", "", QRect(90, 36, 400, 16));
    core::CriaRotulo(tabDados, "LblQtde", "Qtde:", QRect(8, 62, 70, 16));
    EdtQtde = campoCorte(tabDados, "EdtQtde", QRect(90, 60, 80, 22), false);
    BtnGravar = core::CriaBotao(tabDados, "BtnGravar", "&Gravar", 0, "Confirma os dados digitados");
    BtnGravar->setGeometry(90, 96, 90, 24);
    BtnCancelar3 = core::CriaBotao(tabDados, "BtnCancelar3", "Cancelar", 0, "Cancela os dados digitados");
    BtnCancelar3->setGeometry(190, 96, 90, 24);
    // The order of these two calls fixes the page numbers used by the handlers: 0 is the list of
    // holders, 1 the quantity form.
    PgcCsg->addWidget(tabLista);
    PgcCsg->addWidget(tabDados);

    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnCancelar3, &QPushButton::clicked, this, [this] { BtnCancelar3Click(); });
    connect(BtnExcluir2, &QPushButton::clicked, this, [this] { BtnExcluir2Click(); });
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
TFrmPosCorte::~TFrmPosCorte() = default;

// Follows the table's cursor, so moving that cursor while the record page is open changes which
// product the handlers write to.
QString TFrmPosCorte::nbookAtual() const
{
    return Tabela()->fieldByName(QStringLiteral("NBOOK")).asString().trimmed();
}

void TFrmPosCorte::Alterar()
{
    TFrmManPageControl::Alterar();
    // Asked after the base call, so the fields are filled only if the record page really came up.
    if (NaFicha())
        TbsFichaShow();
}

void TFrmPosCorte::GrdManutencaoDblClick()
{
    TFrmManPageControl::GrdManutencaoDblClick();
    if (NaFicha())
        TbsFichaShow();
}

void TFrmPosCorte::TbsFichaShow()
{
    db::DataSet& t = *Tabela();
    DBCodigo->setText(nbookAtual());
    DBTitulo->setText(t.fieldByName(QStringLiteral("TITULO")).asString().trimmed());
    DBDisp->setText(QString::number(t.fieldByName(QStringLiteral("DISP")).asInteger()));
    // Two decimals with a comma and no thousands separator: 1234.5 is shown as "1234,50".
    // Confirmar parses this same text when the user leaves it untouched.
    DBPreco->setText(QString::number(t.fieldByName(QStringLiteral("PRECO")).asFloat(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    abreDetalhe();
    PgcCsg->setCurrentIndex(0);
}

void TFrmPosCorte::abreDetalhe()
{
    // The holder's name: a customer for an exam, a supplier for a consignment.
    auxCsg_->close();
    // Operation '1' looks the holder up among type 'C', any other among type 'F'. The max keeps
    // the subquery to one value if a code occurs more than once, and coalesce turns a holder
    // without a match into an empty name.
    auxCsg_->setSql(QStringLiteral(
        "select d.filial, d.nbook, d.op, d.cliforn, d.qtde, case when d.op = '1' then 'Exame' else 'Consig' end as "
        "operacao, coalesce((select max(p.nome) from cliforn p where p.codigo = d.cliforn and p.tipo = case when "
        "d.op = '1' then 'C' else 'F' end), '') as nome from est_corte_csg d where d.filial = :filial and "
        "d.nbook = :nbook order by d.op, d.cliforn"));
    auxCsg_->setParam(QStringLiteral("filial"), filial_);
    auxCsg_->setParam(QStringLiteral("nbook"), nbookAtual());
    auxCsg_->open();
}

// The form stores no key of the chosen holder: BtnGravarClick reads OP and CLIFORN from auxCsg_
// again, so its cursor must stay on this row until the quantity is saved or cancelled.
void TFrmPosCorte::DBGrid1DblClick()
{
    if (auxCsg_->isEmpty())
        return;
    LblOperacao->setText(auxCsg_->fieldByName(QStringLiteral("OPERACAO")).asString());
    LblCliForn->setText(auxCsg_->fieldByName(QStringLiteral("NOME")).asString().trimmed());
    EdtQtde->setText(QString::number(auxCsg_->fieldByName(QStringLiteral("QTDE")).asInteger()));
    PgcCsg->setCurrentIndex(1);
    EdtQtde->setFocus();
}

void TFrmPosCorte::BtnGravarClick()
{
    bool inteiro = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&inteiro);
    // Empty text, "1,5" and numbers too large for an int all fail the conversion, and nothing is
    // written.
    if (!inteiro) {
        ui::warning(QStringLiteral("Quantidade inválida"), kAtencaoCorte);
        EdtQtde->setFocus();
        return;
    }
    try {
        GravaQtdeDetalheCorte(core::DM->connection(), filial_, nbookAtual(),
                              auxCsg_->fieldByName(QStringLiteral("OP")).asString().trimmed(),
                              auxCsg_->fieldByName(QStringLiteral("CLIFORN")).asString().trimmed(), qtde);
    } catch (const db::DbError& e) {
        ui::warning(e.message(), kAtencaoCorte);
        return;
    }
    // Reloads only the breakdown, so a quantity or price typed above but not yet saved stays in
    // its box.
    abreDetalhe();
    PgcCsg->setCurrentIndex(0);
}

void TFrmPosCorte::BtnCancelar3Click()
{
    PgcCsg->setCurrentIndex(0);
}

void TFrmPosCorte::BtnExcluir2Click()
{
    // Without a current row there is no OP and CLIFORN to name the row to delete.
    if (auxCsg_->isEmpty())
        return;
    if (!ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), kAtencaoCorte))
        return;
    try {
        ExcluiDetalheCorte(core::DM->connection(), filial_, nbookAtual(),
                           auxCsg_->fieldByName(QStringLiteral("OP")).asString().trimmed(),
                           auxCsg_->fieldByName(QStringLiteral("CLIFORN")).asString().trimmed());
    } catch (const db::DbError&) {
        ui::warning(kSemExclusao, kAtencaoCorte);
        return;
    }
    abreDetalhe();
}

void TFrmPosCorte::Confirmar()
{
    // Read before reabre closes the table, since the cursor is lost there and the key is needed to
    // find the product again.
    const QString nbook = nbookAtual();
    bool inteiro = false;
    const int disp = DBDisp->text().trimmed().toInt(&inteiro);
    if (!inteiro) {
        ui::warning(QStringLiteral("Quantidade inválida"), kAtencaoCorte);
        DBDisp->setFocus();
        return;
    }
    Currency preco;
    // Both boxes are checked before the write, so a bad price does not leave the quantity saved on
    // its own.
    if (!Currency::parse(DBPreco->text().trimmed(), &preco)) {
        ui::warning(QStringLiteral("Valor inválido"), kAtencaoCorte);
        DBPreco->setFocus();
        return;
    }
    try {
        GravaPosicaoCorte(core::DM->connection(), filial_, nbook, disp, preco.toDouble());
    } catch (const db::DbError& e) {
        ui::warning(e.message(), kAtencaoCorte);
        return;
    }
    // Drops any edit pending in the dataset, as the values were already written by
    // GravaPosicaoCorte; the reopened query then shows the stored row.
    Tabela()->cancel();
    reabre(nbook);
    MostraLista();
}

void TFrmPosCorte::Excluir()
{
    if (Tabela()->isEmpty()) {
        TFrmManPageControl::Excluir();
        return;
    }
    if (!ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), kAtencaoCorte))
        return;
    const QString nbook = nbookAtual();
    try {
        ExcluiPosicaoCorte(core::DM->connection(), filial_, nbook);
    } catch (const db::DbError&) {
        ui::warning(kSemExclusao, kAtencaoCorte);
        // Leaves the caller by exception once the warning has been shown, whereas a declined
        // confirmation returns normally.
        throw Abort();
    }
    // The deleted product cannot be located again, so the empty key skips the search.
    reabre(QString());
}

void TFrmPosCorte::reabre(const QString& nbook)
{
    Tabela()->close();
    Tabela()->open();
    if (!nbook.isEmpty())
        Tabela()->locate(QStringLiteral("NBOOK"), nbook);
}

// A linear, case-sensitive search that leaves the cursor on the first match: with "Bola", "Casa"
// and "Caso", typing "Ca" stops at "Casa". Without a match the loop has run to the end, so the
// former product is located again.
void TFrmPosCorte::EdtPesquisaChange()
{
    const QString texto = EdtPesquisa->text();
    if (texto.isEmpty() || Tabela()->isEmpty())
        return;
    db::DataSet& t = *Tabela();
    const QString antes = nbookAtual();
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName(QStringLiteral("TITULO")).asString().startsWith(texto))
            return;
    t.locate(QStringLiteral("NBOOK"), antes);
}

} // namespace nvx::stock
