/*
 * Registers the analysis screens with the core under their class names, so that each can be opened
 * by name. Sixteen go through registraTelaSimples and need nothing more; TFrmHistCL gets an
 * opening function of its own, which applies a preset to the form before deciding whether to show
 * it.
 */
#include "cash/registroanalises.h"
#include "cash/tfrmanalcgr.h"
#include "cash/tfrmavvend.h"
#include "cash/tfrmccad.h"
#include "cash/tfrmclipvend.h"
#include "cash/tfrmclista.h"
#include "cash/tfrmcmargem.h"
#include "cash/tfrmcnovos.h"
#include "cash/tfrmcvdcli.h"
#include "cash/tfrmescvend.h"
#include "cash/tfrmhistcl.h"
#include "cash/tfrmhistlv.h"
#include "cash/tfrmlistaed.h"
#include "cash/tfrmcpvd.h"
#include "cash/tfrmcrankcl.h"
#include "cash/tfrmcvdsecao.h"
#include "cash/tfrmenvestoque.h"
#include "cash/tfrmvdpais.h"
#include "core/forms/telas.h"

#include <QLineEdit>

namespace nvx::cash {

// Has to run before any of these screens is asked for by name.
void registraTelasAnalises()
{
    core::registraTelaSimples<TFrmCMargem>(QStringLiteral("TFrmCMargem"));
    core::registraTelaSimples<TFrmAVVend>(QStringLiteral("TFrmAVVend"));
    core::registraTelaSimples<TFrmAnalCGR>(QStringLiteral("TFrmAnalCGR"));
    core::registraTelaSimples<TFrmEscVend>(QStringLiteral("TFrmEscVend"));
    core::registraTelaSimples<TFrmClipVend>(QStringLiteral("TFrmClipVend"));
    core::registraTelaSimples<TFrmListaEd>(QStringLiteral("TFrmListaEd"));
    core::registraTelaSimples<TFrmCCad>(QStringLiteral("TFrmCCad"));
    core::registraTelaSimples<TFrmHistLv>(QStringLiteral("TFrmHistLv"));
    core::registraTelaSimples<TFrmCVdcli>(QStringLiteral("TFrmCVdcli"));
    core::registraTelaSimples<TFrmClista>(QStringLiteral("TFrmClista"));
    core::registraTelaSimples<TFrmCNovos>(QStringLiteral("TFrmCNovos"));
    core::registraTelaSimples<TFrmCRankcl>(QStringLiteral("TFrmCRankcl"));
    core::registraTelaSimples<TFrmCPVD>(QStringLiteral("TFrmCPVD"));
    core::registraTelaSimples<TFrmEnvEstoque>(QStringLiteral("TFrmEnvEstoque"));
    core::registraTelaSimples<TFrmCVdSecao>(QStringLiteral("TFrmCVdSecao"));
    core::registraTelaSimples<TFrmVdPais>(QStringLiteral("TFrmVdPais"));
    // "Histórico de Vendas" asks for the whole company's history at once: the
    // customer field disabled, the report run with no sender and the screen not shown.
    core::registraTela(QStringLiteral("TFrmHistCL"), [](const core::PresetTela& preset) {
        // The form is local to the call: it is created anew at each opening and destroyed on
        // return.
        TFrmHistCL f;
        // Without a value in the preset the field keeps the state the form gave it.
        if (const QVariant v = preset.valor(QStringLiteral("EdtCF"), QStringLiteral("Enabled")); v.isValid())
            f.EdtCF->setEnabled(v.toBool());
        // Runs after the field is set and before the form is shown, so the report comes out even
        // when the screen never appears.
        if (preset.tem(QString(), QStringLiteral("BtnVisClick()")))
            f.BtnVisClick(nullptr);
        const QVariant mostra = preset.valor(QString(), QStringLiteral("ShowModal"));
        // A preset that says nothing about ShowModal shows the screen; only an explicit false
        // holds it back.
        if (!mostra.isValid() || mostra.toBool())
            f.showModal();
    });
}

} // namespace nvx::cash
