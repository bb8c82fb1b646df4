/*
 * Binds the name of a cash screen to a function that builds, presets and shows it. The main
 * registration call hands these functions to the core registry, and a screen is built when its
 * name is opened, not at registration. Screens that take values from the caller have an opener
 * that copies the preset in before showing them; the others go through the core's plain
 * registration. Names are plain strings, so they must match what callers pass exactly.
 */
#include "cash/registrocaixa.h"
#include "cash/registroanalises.h"
#include "cash/tfrmaudsdcli.h"
#include "cash/tfrmauditoria.h"
#include "cash/tfrmcfcx.h"
#include "cash/tfrmcheques.h"
#include "cash/tfrmcrank.h"
#include "cash/tfrmcranked.h"
#include "cash/tfrmcredcl.h"
#include "cash/tfrmcvdper.h"
#include "cash/tfrmcvdpg.h"
#include "cash/tfrmcvdprod.h"
#include "cash/tfrmdevdinheiro.h"
#include "cash/tfrmfpg.h"
#include "cash/tfrmsgrsup.h"
#include "cash/tfrmtroca.h"
#include "cash/tfrmtrocafpg.h"
#include "core/forms/telas.h"

#include <QLabel>

namespace nvx::cash {

namespace {

// The event screen restricts a sales screen to one event through its criteria label.
template <class Tela>
void registraTelaDeVendas(const QString& nome)
{
    // The screen is a local of the opener, so every opening starts from a fresh one, destroyed
    // when the modal loop ends.
    core::registraTela(nome, [](const core::PresetTela& preset) {
        Tela f;
        // An absent caption leaves the label as the screen built it; a caption that is present but
        // empty still replaces it.
        if (const QVariant v = preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")); v.isValid())
            f.LblProcesso->setText(v.toString());
        f.showModal();
    });
}

} // namespace

void registraTelas()
{
    // With "ShowModal" false the screen runs its report without being shown: the
    // event screen sets it up for "Movimento do dia" and calls BtnVisClick with no
    // sender (printed).
    core::registraTela(QStringLiteral("TFrmCFCx"), [](const core::PresetTela& preset) {
        // The preset goes in before the click, because the report must run on the values it
        // brings.
        TFrmCFCx f;
        f.AplicaPreset(preset);
        const QVariant mostra = preset.valor(QString(), QStringLiteral("ShowModal"));
        if (preset.tem(QString(), QStringLiteral("BtnVisClick()")))
            f.BtnVisClick(nullptr);
        // Showing is the default: without a "ShowModal" value the screen opens, even after a
        // preset click has already run the report. Only a value that reads as false suppresses it.
        if (!mostra.isValid() || mostra.toBool())
            f.showModal();
    });
    core::registraTela(QStringLiteral("TFrmSgrSup"), [](const core::PresetTela& preset) {
        TFrmSgrSup f;
        for (const char* nome : {"LblProcesso", "LblCaixa"})
            if (const QVariant v = preset.valor(QLatin1String(nome), QStringLiteral("Caption")); v.isValid())
                f.findChild<QLabel*>(QLatin1String(nome))->setText(v.toString());
        f.showModal();
    });
    core::registraTelaSimples<TFrmCheques>(QStringLiteral("TFrmCheques"));
    core::registraTelaSimples<TFrmAuditoria>(QStringLiteral("TFrmAuditoria"));
    core::registraTelaSimples<TFrmTroca>(QStringLiteral("TFrmTroca"));
    core::registraTelaSimples<TFrmDevDinheiro>(QStringLiteral("TFrmDevDinheiro"));
    core::registraTelaSimples<TFrmTrocaFPG>(QStringLiteral("TFrmTrocaFPG"));
    core::registraTelaSimples<TFrmAudSdCli>(QStringLiteral("TFrmAudSdCli"));
    registraTelaDeVendas<TFrmCRanked>(QStringLiteral("TFrmCRanked"));
    registraTelaDeVendas<TFrmCRank>(QStringLiteral("TFrmCRank"));
    registraTelaDeVendas<TFrmCVdProd>(QStringLiteral("TFrmCVdProd"));
    registraTelaDeVendas<TFrmCVdPer>(QStringLiteral("TFrmCVdPer"));
    registraTelaDeVendas<TFrmCVdPg>(QStringLiteral("TFrmCVdPg"));
    core::registraTelaSimples<TFrmCredCL>(QStringLiteral("TFrmCredCL"));
    core::registraTelaSimples<TFrmFPG>(QStringLiteral("TFrmFPG"));
    registraTelasAnalises();
}

} // namespace nvx::cash
