/*
 * Finds the recorded orders of the current branch and cancels the one the user picks. The party
 * combo sets a movement table and a type letter that both the search and the cancellation depend
 * on. BtnFiltrarClick turns the criteria into a query on AxCtr, which feeds the grid, and
 * BtnVisClick works on that query's current record, so the cursor has to stand on the chosen row
 * first. BtnVisClick refuses what other routines must handle, then lets CancelamentoNF open,
 * check, explain and reverse the operation. After a success the criteria are reset and the list is
 * read again.
 */
#include "invoicing/cancellation/tfrmcancnf.h"
#include "core/bib/bib_nomes.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

const QString kCancNaoPermitido = QStringLiteral("Cancelamento não permitido!");

// Reads a column of the current record as trimmed text, so that padding blanks don't upset
// comparisons with short codes such as "NC" or "0".
QString campoLista(db::Query& q, const char* c)
{
    return q[QString::fromLatin1(c)].asString().trimmed();
}

} // namespace

TFrmCancNF::TFrmCancNF(QWidget* parent) : TFrmBase(parent), AxCtr(&core::DM->connection())
{
    setObjectName(QStringLiteral("FrmCancNF"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedidos"));
    resize(820, 480);
    auto* criterios = new QGridLayout;
    Ped = new QLineEdit(this);
    Ped->setObjectName(QStringLiteral("Ped"));
    NF = new QLineEdit(this);
    NF->setObjectName(QStringLiteral("NF"));
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    LblCF = core::CriaRotulo(this, "LblCF", "Todos os clientes");
    OD = new QComboBox(this);
    OD->setObjectName(QStringLiteral("OD"));
    OD->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Filial")});
    dtInicio = new QDateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar");
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar");
    BtnVis = core::CriaBotao(this, "BtnVis", "C&ancelar", 0, "Cancelar NF/Pedido");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair");
    criterios->addWidget(core::CriaRotulo(this, "LblPed", "Pedido:"), 0, 0);
    criterios->addWidget(Ped, 0, 1);
    criterios->addWidget(core::CriaRotulo(this, "LblNF", "Nota Fiscal:"), 0, 2);
    criterios->addWidget(NF, 0, 3);
    criterios->addWidget(OD, 0, 4);
    criterios->addWidget(DBCF, 1, 0);
    criterios->addWidget(LblCF, 1, 1, 1, 2);
    criterios->addWidget(dtInicio, 1, 3);
    criterios->addWidget(dtFim, 1, 4);
    criterios->addWidget(BtnFiltrar, 0, 5);
    criterios->addWidget(BtnLimpar, 1, 5);
    // The first list names the fields and the second their captions, matched by position: a column
    // added to one needs its partner at the same place in the other.
    DBGrid1 = core::CriaGradeLista(this, &AxCtr,
                                   {QStringLiteral("DTPED"), QStringLiteral("NOME"), QStringLiteral("NPED"),
                                    QStringLiteral("TPNF"), QStringLiteral("NF"), QStringLiteral("SERIE"),
                                    QStringLiteral("NOP"), QStringLiteral("FPG"), QStringLiteral("VLPED")},
                                   {QStringLiteral("Data"), QStringLiteral("Nome"), QStringLiteral("Pedido"),
                                    QStringLiteral("Tp"), QStringLiteral("NFiscal"), QStringLiteral("Série"),
                                    QStringLiteral("Operação"), QStringLiteral("Fpg"), QStringLiteral("Valor")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Tecle ENTER ou clique 2 vezes para Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnVis);
    botoes->addWidget(BtnSair);
    auto* v = new QVBoxLayout(this);
    v->addLayout(criterios);
    v->addWidget(DBGrid1, 1);
    v->addLayout(botoes);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnVis, [this] { BtnVisClick(); });
    Liga(BtnSair, [this] { close(); });
    // Connected after addItems, so filling the combo does not run ODClick. The member initialisers
    // (movcli, C) already agree with index 0.
    connect(OD, &QComboBox::currentIndexChanged, this, [this] { ODClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The view counts rows from 0 and the query counts records from 1, so a double click on
        // row 0 selects record 1. BtnVisClick reads the current record and takes no row argument,
        // hence the move first.
        AxCtr.setRecNo(i.row() + 1);
        BtnVisClick();
    });
    // The period starts seven days back and ends today, by the server's clock and not the
    // workstation's.
    const QDate hoje = core::agoraServidor().date();
    dtInicio->setDate(hoje.addDays(-7));
    dtFim->setDate(hoje);
}

// Restores the default period. BtnLimparClick calls it too, so anything added here also runs when
// the criteria are cleared.
void TFrmCancNF::formShow()
{
    const QDate hoje = core::agoraServidor().date();
    dtInicio->setDate(hoje.addDays(-7));
    dtFim->setDate(hoje);
}

void TFrmCancNF::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGrid1->hasFocus()) {
        BtnVisClick();
        return;
    }
    TFrmBase::keyPressEvent(event);
}

// Keeps the movement table, the type letter and the label in step with the combo: index 1 gives
// movfor and F, index 2 gives movfil and X, anything else movcli and C. The party code is emptied
// because a code identifies a party only together with its type.
void TFrmCancNF::ODClick()
{
    const int i = OD->currentIndex();
    vNomeArq = i == 1 ? QStringLiteral("movfor") : i == 2 ? QStringLiteral("movfil") : QStringLiteral("movcli");
    vTipo = i == 1 ? QStringLiteral("F") : i == 2 ? QStringLiteral("X") : QStringLiteral("C");
    LblCF->setText(i == 1 ? QStringLiteral("Todos os fornecedores") : i == 2 ? QStringLiteral("Todas as filiais")
                                                                            : QStringLiteral("Todos os clientes"));
    DBCF->clear();
}

void TFrmCancNF::BtnLimparClick()
{
    Ped->clear();
    NF->clear();
    OD->setCurrentIndex(0);
    // setCurrentIndex emits nothing when the index was already 0, so the handler is called
    // directly. When the index did change it runs twice, with the same result.
    ODClick();
    formShow();
    // With the query closed, BtnVisClick returns at its first test until a new search is made.
    AxCtr.close();
}

// The criteria are ranked, not combined: an order number wins over a note number, and the period
// and party count only when both numbers are absent. With an empty order field and 120 as the
// note, the search is by note 120 and ignores the dates.
void TFrmCancNF::BtnFiltrarClick()
{
    core::Ampulheta ampulheta;
    AxCtr.close();
    // The exists clause keeps only orders with lines in the table chosen by ODClick (%1), while
    // the left joins keep orders that have no party or invoice row. The null tests in %2 are
    // needed because null<>'0' is not true in SQL and would drop orders whose op or bx was never
    // filled. The empty nop column is filled after the query opens.
    QString sql = QStringLiteral(
                      "select c.dtped, f.nome, c.nped, c.serie, c.fpg, c.vlped, c.op, c.bx, c.tpnf, n.statusnf,"
                      " c.es, c.nf, c.nsite, c.cliforn, c.vendedor, '' as nop from ctr c"
                      " left join cliforn f on f.codigo=c.cliforn and f.tipo=:tipo"
                      " left join nfiscal n on n.nped=c.nped"
                      " where c.filial=:filial and c.tipo=:tipo2%2 and exists (select 1 from %1 m where m.nped=c.nped)")
                      .arg(vNomeArq, ListaCancelados ? QString()
                                                     : QStringLiteral(" and (c.op is null or c.op<>'0')"
                                                                      " and (c.bx is null or c.bx<>'0')"));
    // Empty or non-numeric text converts to 0, which counts as a criterion not given.
    const int ped = Ped->text().trimmed().toInt();
    const int nf = NF->text().trimmed().toInt();
    if (ped > 0)
        sql += QStringLiteral(" and c.nped=:nped");
    else if (nf > 0)
        sql += QStringLiteral(" and c.nf=:nf");
    else {
        // The upper bound is exclusive and is set below to midnight after the last day, so an
        // order recorded at 15:30 on that day is still found.
        sql += QStringLiteral(" and c.dtped>=:ini and c.dtped<:fim");
        if (!DBCF->text().trimmed().isEmpty())
            sql += QStringLiteral(" and c.cliforn=:cliforn");
    }
    AxCtr.setSql(sql + QStringLiteral(" order by c.nped"));
    AxCtr.setParam(QStringLiteral("tipo"), vTipo);
    AxCtr.setParam(QStringLiteral("tipo2"), vTipo);
    AxCtr.setParam(QStringLiteral("filial"), core::principal().vFilial);
    // These branches must mirror the ones that built the text above, so that each placeholder
    // present gets its value and none is set that the text lacks.
    if (ped > 0)
        AxCtr.setParam(QStringLiteral("nped"), ped);
    else if (nf > 0)
        AxCtr.setParam(QStringLiteral("nf"), nf);
    else {
        AxCtr.setParam(QStringLiteral("ini"), QDateTime(dtInicio->date(), QTime(0, 0)));
        AxCtr.setParam(QStringLiteral("fim"), QDateTime(dtFim->date().addDays(1), QTime(0, 0)));
        if (!DBCF->text().trimmed().isEmpty())
            AxCtr.setParam(QStringLiteral("cliforn"), DBCF->text().trimmed());
    }
    // Set before opening because the loop below edits and posts rows merely to fill NOP, a
    // computed column that belongs to no table.
    AxCtr.setCachedUpdates(true);
    AxCtr.open();
    for (AxCtr.first(); !AxCtr.eof(); AxCtr.next()) {
        AxCtr.edit();
        AxCtr[QStringLiteral("NOP")] = Bib::NomeOperacao(campoLista(AxCtr, "OP"), campoLista(AxCtr, "ES"),
                                                         campoLista(AxCtr, "TPNF"), AxCtr[QStringLiteral("STATUSNF")].asInteger());
        AxCtr.post();
    }
    // The loop ends past the last row. Going back to the first gives BtnVisClick a valid current
    // record even if the user selects nothing.
    AxCtr.first();
    if (AxCtr.isEmpty())
        ui::showMessage(QStringLiteral("Não existem notas/pedidos com estes critérios"));
}

// Tests run from cheap to costly: fields of the row, then the fiscal lock, then database lookups,
// and last the opening of the operation. The recusa lambda shows the message and returns nothing,
// so each refusal can be a single return statement.
void TFrmCancNF::BtnVisClick()
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    const QString tpnf = campoLista(AxCtr, "TPNF");
    const QString es = campoLista(AxCtr, "ES");
    const auto recusa = [](const QString& texto) {
        ui::ui().message(kCancNaoPermitido, texto, ui::Icon::Error);
    };
    if (tpnf == QLatin1String("NC") && es == QLatin1String("S"))
        return recusa(QStringLiteral("Cancelamento de NFC-e deve ser feito no menu de NF-e/NFC-e/SAT!"));
    if (tpnf == QLatin1String("CE") && es == QLatin1String("S"))
        return recusa(QStringLiteral("Cancelamento de SAT/CF-e deve ser feito no menu de NF-e/NFC-e/SAT!"));
    if (tpnf == QLatin1String("CF") && es == QLatin1String("S"))
        return recusa(QStringLiteral("O cancelamento de Cupom deve ser feito na rotina específica."));
    // The normal filter already leaves out rows with bx or op equal to "0". This test and the next
    // matter when ListaCancelados lets them into the list.
    if (campoLista(AxCtr, "BX") == QLatin1String("0"))
        return recusa(QStringLiteral("Este pedido/NF já está cancelado!"));
    if (campoLista(AxCtr, "OP") == QLatin1String("0"))
        return recusa(QStringLiteral("Não é possível cancelar um cancelamento!"));
    const QDate data = AxCtr[QStringLiteral("DTPED")].asDateTime().date();
    // True means the order's date is locked, and the cancellation stops with no message from this
    // method.
    if (Bib::ChecaTravaFiscal(data))
        return;
    db::Connection& c = core::DM->connection();
    const int nped = AxCtr[QStringLiteral("NPED")].asInteger();
    if (tpnf == QLatin1String("NE")) {
        QSqlQuery& n = c.select(QStringLiteral("select statusnf, nossanf from nfiscal where cliforn=? and nf=? and serie=?"
                                               " and tpnf=? and es=? and filial=?"),
                                {campoLista(AxCtr, "CLIFORN"), AxCtr[QStringLiteral("NF")].asInteger(),
                                 campoLista(AxCtr, "SERIE"), tpnf, es, core::principal().vFilial});
        // The values are copied out before finish releases the result. A note with no nfiscal row
        // gets status 0 and nossa false, and so passes both tests below.
        const bool existe = n.next();
        const int status = existe ? n.value(0).toInt() : 0;
        const bool nossa = existe && n.value(1).toBool();
        n.finish();
        // Tested before nossa, so that an own note with status 9 is sent to the routine for
        // unauthorised notes and not to the general menu.
        if (existe && status == 9)
            return recusa(QStringLiteral("Esta Nota não foi autorizada pela Receita.\rUtilize a rotina de Notas Não"
                                         " Autorizadas para corrigi-la"));
        if (nossa)
            return recusa(QStringLiteral("O cancelamento de NFe deve ser feito no menu de NF-e/NFC-e/SAT."));
    }
    // A supplier credit of the return that a payment already used.
    if (campoLista(AxCtr, "OP") == QLatin1String("8")
        && c.scalar(QStringLiteral("select count(*) from credff where nped=? and (coalesce(vlbaixa,0)>0 or baixa='S')"),
                    {nped})
                .toInt()
            > 0)
        return recusa(QStringLiteral("Esta Devolução tem crédito ligado a um pagamento. Procure o Financeiro"));

    CancelamentoNF canc(vNomeArq);
    {
        // The inner block ends the Ampulheta object before the questions below are shown.
        core::Ampulheta ampulheta;
        core::DM->Ctr.close();
        if (!canc.AbreOperacao(nped, vTipo))
            return;
    }
    // Counted in calendar days: an order from yesterday gives 1 and goes straight on, one from the
    // day before yesterday gives 2 and asks first.
    if (canc.Ctr.dtped.daysTo(core::agoraServidor().date()) >= 2
        && ui::ui().message(QStringLiteral("Cancelamento"),
                            QStringLiteral("O cancelamento posterior influencia relatórios já emitidos.\r Deseja"
                                           " continuar ?"),
                            ui::Icon::Error, ui::Yes | ui::No)
            != ui::Yes)
        return;
    // The order matters and the first false ends the chain: the checks come before the user is
    // asked for a reason, and nothing is reversed without one.
    if (!canc.ChecaCancNF() || !canc.MotivoCancNF() || !canc.CancelaNF())
        return;
    // Clearing first means the new list shows customers over the default period, not the search
    // that led to the cancelled order.
    BtnLimparClick();
    BtnFiltrarClick();
}

} // namespace nvx::invoicing
