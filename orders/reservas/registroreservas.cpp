/*
 * Ties screen names to the code that builds the screens, so that a command can open one knowing
 * only its name. The screen that needs a constructor argument gets a lambda, the others just their
 * class. The registration has to run before the first opening by name, as the test fixture does in
 * its set-up.
 */
#include "orders/reservas/registroreservas.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "orders/reservas/tfrmatres.h"
#include "orders/reservas/tfrmatualizaprorc.h"
#include "orders/reservas/tfrmtrocaef.h"
#include "orders/reservas/tfrmconsorc.h"
#include "orders/reservas/tfrmbxfil.h"
#include "orders/reservas/tfrmbxped.h"
#include "orders/reservas/tfrmcpendff.h"
#include "orders/reservas/tfrmclistaef.h"
#include "orders/reservas/tfrmclvped.h"
#include "orders/reservas/tfrmcpendfil.h"
#include "orders/reservas/tfrmrepcsg.h"
#include "orders/reservas/tfrmrepest.h"

namespace nvx::orders {

void registraTelasReservas()
{
    // Supplier orders ("FF") or reservations ("CL"), as the command set vTipoCF.
    core::registraTela(QStringLiteral("TFrmBxPed"), [](const core::PresetTela&) {
        // The mode is read when the lambda runs, not at registration, so the command must set
        // vTipoCF before it opens the screen.
        TFrmBxPed f(core::contexto().vTipoCF);
        f.showModal();
    });
    // Nothing at compile time ties the string to the class: it must equal the name passed to
    // abreTela.
    core::registraTelaSimples<TFrmBxEF>(QStringLiteral("TFrmBxEF"));
    core::registraTelaSimples<TFrmBxFil>(QStringLiteral("TFrmBxFil"));
    core::registraTelaSimples<TFrmAtRes>(QStringLiteral("TFrmAtRes"));
    core::registraTelaSimples<TFrmRepEst>(QStringLiteral("TFrmRepEst"));
    core::registraTelaSimples<TFrmCPendFil>(QStringLiteral("TFrmCPendFil"));
    core::registraTelaSimples<TFrmCLvPed>(QStringLiteral("TFrmCLvPed"));
    core::registraTelaSimples<TFrmCListaEF>(QStringLiteral("TFrmCListaEF"));
    core::registraTelaSimples<TFrmCPendFF>(QStringLiteral("TFrmCPendFF"));
    core::registraTelaSimples<TFrmRepCsg>(QStringLiteral("TFrmRepCsg"));
    core::registraTelaSimples<TFrmAtualizaPrOrc>(QStringLiteral("TFrmAtualizaPrOrc"));
    core::registraTelaSimples<TFrmTrocaEF>(QStringLiteral("TFrmTrocaEF"));
    core::registraTelaSimples<TFrmConsOrc>(QStringLiteral("TFrmConsOrc"));
}

} // namespace nvx::orders
