/*
 * Asks for a customer and shows the sales history in a report. BtnVisClick loads the years up to
 * the current one and stops with a message when there are no sales. Whether EdtCF is enabled
 * decides the scope, one customer or the whole company, and an empty code carries that choice
 * through the query and the heading.
 */
#include "cash/tfrmhistcl.h"
#include "cash/analises/historicocliente.h"
#include "cash/relatoriolista.h"
#include "catalog/tfrmrhist.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmHistCL::TFrmHistCL(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmHistCL"));
    setWindowTitle(QStringLiteral("Histórico por Cliente"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // EdtCF and LblCF are references into campo, so assigning the whole struct here also makes
    // them point to the new controls.
    campo = CriaCampoCliente(corpo, "");
    campo.DBCF->setObjectName(QStringLiteral("EdtCF"));
    campo.DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    campo.BtnCL->setObjectName(QStringLiteral("BtnCF"));
    campo.BtnCL->setToolTip(QStringLiteral("Selecione o cliente"));
    g->addWidget(core::CriaRotulo(corpo, "LblCliente", "Cliente"), 0, 0);
    g->addWidget(campo.DBCF, 0, 1);
    g->addWidget(campo.BtnCL, 0, 2);
    g->addWidget(campo.LblCF, 0, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(500, 160);
}

void TFrmHistCL::BtnVisClick(QObject* Sender)
{
    // A disabled field gives an empty code even when text is left in it. An enabled but empty
    // field ends the method without a message.
    const QString codigo = EdtCF->isEnabled() ? EdtCF->text().trimmed() : QString();
    if (EdtCF->isEnabled() && codigo.isEmpty())
        return;
    core::Ampulheta ampulheta;
    const auto& p = core::principal();
    // The server's date is preferred; the local date steps in only when there is no server clock
    // object.
    const int ano = (p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate()).year();
    const catalog::HistoricoVendas h = LeHistoricoCliente(DM->connection(), codigo, ano);
    if (!h.temVendas) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas para este cliente"));
        return;
    }
    // The first rule accepts every entry. The second keeps index 0 whatever its total and the
    // others only above zero: a total of 0 stays at index 0 and drops out at index 2.
    catalog::TFrmRHist rel(h,
                           {[](int, double) { return true; }, [](int i, double total) { return i == 0 || total > 0; },
                            "###,##0.00"},
                           codigo.isEmpty() ? QStringLiteral(" ")
                                            : QStringLiteral("Cliente: ") + codigo + QLatin1Char(' ') + LblCF->text(),
                           QString(), windowTitle(), this);
    ampulheta.desliga();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
