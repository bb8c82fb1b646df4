/*
 * Lists supplier returns and reopens the selected one on the order screen, or writes its
 * spreadsheet. For a change, the click handler refuses returns with settled items, then hands the
 * order screen a setup function that fills its header, its filters and the shared item set AuxPed,
 * and finally refreshes the list. For a spreadsheet, the base class opens the return as in a
 * consultation, and a flag set around that call makes the viewer hook write the workbook instead
 * of showing the viewer. Both paths start from the current row of AxCtr.
 */
#include "orders/devolucao/tfrmaltdevff.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "invoicing/consulta/tfrmvisped.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace nvx::orders {

using core::DM;

namespace {

// A component the screen does not have is passed over, so the caller can list names without
// checking each one.
void mostraDevFF(sales::TelaPedido& tela, const char* nome, bool visivel)
{
    if (QWidget* w = tela.componente(QLatin1String(nome)))
        w->setVisible(visivel);
}

// The item's description: its title, or, returned against an earlier invoice, the
// title cut to 50 characters with that invoice's number and issue date.
QString tituloDevFF(db::Connection& c, const QString& titulo, int nfAnt, const QString& fornecedor)
{
    if (nfAnt <= 0)
        return titulo;
    // The number alone does not identify an invoice, so the supplier and the entry mark 'E' narrow
    // the search. If none matches, the date is null and formats as empty text, and the title ends
    // after the dash.
    const QDate emissao =
        c.scalar(QStringLiteral("select dtemissao from nfiscal where nf=? and cliforn=? and es='E'"), {nfAnt, fornecedor})
            .toDate();
    return titulo.left(50) + QStringLiteral(" NF ") + QString::number(nfAnt) + QStringLiteral(" - ")
        + emissao.toString(QStringLiteral("dd/MM/yyyy"));
}

// Every stored item of the return into AuxPed, each added to the header.
void carregaItensDevFF(int nped, const QString& op, const QString& fornecedor)
{
    db::Connection& c = DM->connection();
    db::Query q(&c);
    // The left joins keep an item whose book or publisher row is missing; an inner join would
    // silently drop it from the reopened return. Ordering by m.nreg keeps the items in a stable
    // order by record number.
    q.setSql(QStringLiteral("select m.nreg, m.nbook, m.qtde, m.prlista, m.prunit, m.desconto, m.nregant, m.nf_ant,"
                            " l.di, l.tpprod, l.title, l.isbn1, f.shortn from movfor m"
                            " left join livros l on l.nbook = m.nbook"
                            " left join cliforn f on f.codigo = l.publisher and f.tipo = 'F'"
                            " where m.nped = :nped order by m.nreg"));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    db::DataSet& ped = DM->AuxPed;
    // The items take the branch of the current session, not the one stored in movfor, which the
    // query does not read.
    const QString filial = core::principal().vFilial;
    for (q.first(); !q.eof(); q.next()) {
        const auto s = [&q](const char* col) { return q.fieldByName(QLatin1String(col)).asString().trimmed(); };
        const int qtde = q.fieldByName(QStringLiteral("QTDE")).asInteger();
        const double prunit = q.fieldByName(QStringLiteral("PRUNIT")).asFloat();
        ped.append();
        // The stored record number travels with the row, so the item on the screen can still be
        // matched to its movfor row.
        ped[QStringLiteral("NREG")] = q.fieldByName(QStringLiteral("NREG")).asInteger();
        ped[QStringLiteral("NBOOK")] = s("NBOOK");
        ped[QStringLiteral("QTDE")] = qtde;
        ped[QStringLiteral("PRLISTA")] = q.fieldByName(QStringLiteral("PRLISTA")).asFloat();
        ped[QStringLiteral("PRUNIT")] = prunit;
        ped[QStringLiteral("DESCONTO")] = q.fieldByName(QStringLiteral("DESCONTO")).asFloat();
        ped[QStringLiteral("FILIAL")] = filial;
        ped[QStringLiteral("DI")] = s("DI");
        ped[QStringLiteral("TPPROD")] = s("TPPROD");
        ped[QStringLiteral("ST")] = QStringLiteral("I");
        const int nfAnt = q.fieldByName(QStringLiteral("NF_ANT")).asInteger();
        ped[QStringLiteral("TITULO")] = tituloDevFF(c, s("TITLE"), nfAnt, fornecedor);
        ped[QStringLiteral("SHORTN")] = s("SHORTN");
        // ISBN is assigned only when the book has one; otherwise the field keeps whatever the
        // append gave it.
        if (!s("ISBN1").isEmpty())
            ped[QStringLiteral("ISBN")] = s("ISBN1");
        ped[QStringLiteral("OPANT")] = op;
        ped[QStringLiteral("NREGANT")] = q.fieldByName(QStringLiteral("NREGANT")).asInteger();
        ped[QStringLiteral("NF_ANT")] = nfAnt;
        // Rounded to cents per item, before any adding up: 3 units at 2.499 give 7.497, stored as
        // 7.50.
        ped[QStringLiteral("VALOR")] = std::round(qtde * prunit * 100.0) / 100.0;
        ped.post();
        // Called once per item and after the post, when the row is complete. BtnVisClick runs
        // DefineAuxCtr before this loader, so the header is set up before the first item is added.
        sales::SomaItemAuxCtr();
    }
}

} // namespace

// Only "7" and "8" are tested; every other code, "Q" included, gets the symbolic name.
QString OperacaoDevolucao(const QString& op)
{
    if (op == QLatin1String("7"))
        return QStringLiteral("Dev.Consig");
    if (op == QLatin1String("8"))
        return QStringLiteral("Dev.Compra");
    return QStringLiteral("Dev S Csg");
}

TFrmAltDevFF::TFrmAltDevFF(QWidget* parent) : TFrmCNF(parent)
{
    setObjectName(QStringLiteral("FrmAltDevFF"));
    setWindowTitle(QStringLiteral("Alteração de Pedidos"));
    LblProcesso->setText(QStringLiteral("Devolução Fornecedor"));
    // The party is always the supplier; only returns without an invoice are listed.
    DefineTipo(1);
    NF->setEnabled(false);
    NF->hide();
    OD->hide();
    Status->hide();
    BtnVis->setText(QStringLiteral("&Alterar"));
    BtnVis->setToolTip(QStringLiteral("Alterar o pedido de devolução"));
    BtnImp->hide();
    BtnLista->setText(QStringLiteral("&Planilha"));
    BtnLista->setToolTip(QStringLiteral("Gera planilha do pedido de devolução"));
    // The base class's click handlers are removed before the new one is connected. Without this
    // the old action would run as well, and in the reverse order the new handler would be removed
    // too.
    disconnect(BtnLista, &QPushButton::clicked, nullptr, nullptr);
    Liga(BtnLista, [this] { BtnPlanilhaClick(); });
}

// The call names TFrmCNF explicitly because the override in this class would open the order screen
// instead. `planilha_` is true only around that call, which is how MostraVisualizador tells a
// spreadsheet request from an ordinary viewing.
void TFrmAltDevFF::BtnPlanilhaClick()
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    planilha_ = true;
    TFrmCNF::BtnVisClick(BtnVis);
    planilha_ = false;
}

// With the flag down this is the base behaviour unchanged. With it up, the viewer already holding
// the return is used only to write the workbook, and `imprimir` plays no part.
void TFrmAltDevFF::MostraVisualizador(invoicing::TFrmVisPed& v, bool imprimir)
{
    if (!planilha_) {
        TFrmCNF::MostraVisualizador(v, imprimir);
        return;
    }
    core::contexto().VendaOnLine = false;
    v.BtnPlanilhaClick();
}

// Asks the database at the moment of the click rather than relying on the list, which may be
// older. One item is enough: settled units of 1 and 0 count as one row, so the answer is true. A
// null qtbaixa does not count as settled.
bool TFrmAltDevFF::Ped_ComBaixa()
{
    return DM->connection()
               .scalar(QStringLiteral("select count(*) from movfor where nped=? and qtbaixa > 0"),
                       {AxCtr[QStringLiteral("NPED")].asInteger()})
               .toInt()
        > 0;
}

void TFrmAltDevFF::BtnVisClick(QObject*)
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    if (Ped_ComBaixa()) {
        ui::showMessage(QStringLiteral("Pedido com itens baixados não pode ser alterado"));
        return;
    }
    // The row is copied into locals before the order screen opens, so the setup function works on
    // these values and not on the list's current position.
    const int nped = AxCtr[QStringLiteral("NPED")].asInteger();
    const QString op = AxCtr[QStringLiteral("OP")].asString().trimmed();
    const QString fornecedor = AxCtr[QStringLiteral("CLIFORN")].asString().trimmed();
    const QDate data = AxCtr[QStringLiteral("DTPED")].asDateTime().date();
    // The setup function captures the locals by reference, so it relies on being run before this
    // method returns.
    sales::EntregaPedido(this, {OperacaoDevolucao(op), QStringLiteral("FF"), QStringLiteral("S"), nped},
                         [&](sales::TelaPedido& tela) {
                             // Tied to the scope of this function: it ends when the setup is done,
                             // not when the user leaves the order screen.
                             core::Ampulheta ampulheta;
                             tela.vDtEmissao = core::principal().fDataHoraServidor->pegaData();
                             tela.vOrigemNF = QStringLiteral("Dev/Acerto");
                             tela.setCaption(QStringLiteral("Alteração de Pedido de Devolução"));
                             tela.vCF = fornecedor;
                             tela.vTipoUtilizacao = QStringLiteral("AltPedDev");
                             if (auto* l = qobject_cast<QLabel*>(tela.componente(QStringLiteral("LblNPed"))))
                                 l->setText(QString::number(nped));
                             if (auto* l = qobject_cast<QLabel*>(tela.componente(QStringLiteral("lblData"))))
                                 l->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
                             for (const char* n : {"lblDtLimite", "DtLimite"})
                                 mostraDevFF(tela, n, true);
                             for (const char* n : {"LblPedidoAnterior", "PedidoAnterior", "BtnPedidoAnterior"})
                                 mostraDevFF(tela, n, false);
                             // The header is defined with the stored one-letter code, not the
                             // screen's operation name, and comes before the items that are added
                             // to it.
                             sales::DefineAuxCtr(op, fornecedor, QStringLiteral("F"));
                             // The symbolic return has its own filter; "7" and "8" share the other
                             // one.
                             if (op == QLatin1String("Q"))
                                 tela.FiltraDevSimbFF();
                             else
                                 tela.FiltraDevFF();
                             for (const char* n : {"BtnImp", "BtnEmail"})
                                 if (QWidget* w = tela.componente(QLatin1String(n)))
                                     w->setEnabled(true);
                             // The items go in before ConfiguraTela and MostraTotais, so the
                             // layout and totals are worked out with the stored items already
                             // present.
                             carregaItensDevFF(nped, op, fornecedor);
                             tela.ConfiguraTela();
                             tela.MostraTotais();
                         });
    // Runs however the order screen was closed, since the return may have changed there.
    BtnFiltrarClick();
}

} // namespace nvx::orders
