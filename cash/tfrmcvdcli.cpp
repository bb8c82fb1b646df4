/*
 * Asks for a customer and a period and produces that customer's sales report. BtnVisClick does all
 * the work for both buttons: it checks the customer, reads the period into the criteria, runs the
 * query and passes the result to TFrmRVdProd. Each failed check ends the run before the report is
 * created.
 */
#include "cash/tfrmcvdcli.h"
#include "cash/analises/vendascliente.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdprod.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCVdcli::TFrmCVdcli(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCVdcli"));
    setWindowTitle(QStringLiteral("Vendas por Cliente"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0, "dtInicio", "Digite/Selecione a data inicial", "dtFim",
                                                    "Digite/Selecione a data final");
    dtInicio = periodo.inicio;
    dtFim = periodo.fim;
    campo = CriaCampoCliente(corpo, "");
    campo.DBCF->setObjectName(QStringLiteral("EdtCF"));
    campo.DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    campo.BtnCL->setObjectName(QStringLiteral("BtnCF"));
    campo.BtnCL->setToolTip(QStringLiteral("Selecione o cliente"));
    g->addWidget(core::CriaRotulo(corpo, "LblCliente", "Cliente"), 1, 0);
    g->addWidget(campo.DBCF, 1, 1);
    g->addWidget(campo.BtnCL, 1, 2);
    g->addWidget(campo.LblCF, 1, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Passes itself as the sender, which is how BtnVisClick tells printing from viewing.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(500, 190);
}

// The customer is checked before the period and before the query, so no sales are read for an
// unknown code.
void TFrmCVdcli::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    c.cliente = EdtCF->text().trimmed();
    // A code that names no customer is no customer chosen.
    if (c.cliente.isEmpty() || NomeCliente(c.cliente).isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione um cliente"));
        EdtCF->setFocus();
        return;
    }
    // Built again from the two date fields kept by the constructor; le fills the criteria from
    // them, and texto later puts the same period in the report title.
    const CampoPeriodo periodo{dtInicio, dtFim};
    if (!periodo.le(c))
        return;
    core::Ampulheta ampulheta;
    const VendasProduto vendas = consultaVendasCliente(DM->connection(), c);
    // The hourglass goes off before either the message or the report can appear.
    ampulheta.desliga();
    if (vendas.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período para este cliente"));
        return;
    }
    TFrmRVdProd rel(vendas, false, this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Vendas por Cliente: ") + periodo.texto();
    rel.Cliente = c.cliente + QStringLiteral(" - ") + LblCF->text();
    // Any sender other than BtnImp leads to viewing.
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
