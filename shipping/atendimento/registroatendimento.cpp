#include "shipping/atendimento/registroatendimento.h"
#include "core/forms/telas.h"
#include "platform/db/memdataset.h"
#include "shipping/atendimento/tfrmdifped.h"
#include "shipping/atendimento/tfrmexpedorc.h"
#include "shipping/atendimento/tfrmpedrec.h"
#include "shipping/atendimento/tfrmreclocal.h"
#include "shipping/atendimento/tfrmrelatped.h"
#include "shipping/atendimento/tfrmresatped.h"

#include <QDateTime>

namespace nvx::shipping::atendimento {

namespace {

// The run time a caller hands with its rows, as the serving screen shows it.
QString horaDoPreset(const core::PresetTela& p)
{
    const QVariant h = p.valor(QString(), QStringLiteral("Hora"));
    return h.toDateTime().isValid() ? h.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : h.toString();
}

} // namespace

void registraTelas()
{
    // Both commands: the web-shop one gives the caption "Site - ..."; the screen is
    // shown only when TemOrcDisp answers true.
    core::registraTela(QStringLiteral("TFrmExpedOrc"), [](const core::PresetTela& p) {
        TFrmExpedOrc f;
        if (const QVariant c = p.valor(QString(), QStringLiteral("Caption")); c.isValid())
            f.setWindowTitle(c.toString());
        if (!f.TemOrcDisp())
            return;
        f.showModal();
    });
    core::registraTelaSimples<TFrmPedRec>(QStringLiteral("TFrmPedRec"));
    core::registraTelaSimples<TFrmRecLocal>(QStringLiteral("TFrmRecLocal"));
    core::registraTelaSimples<TFrmDifPed>(QStringLiteral("TFrmDifPed"));
    // The summary over rows another subsystem read: "Linhas" (maps keyed by the
    // list's column names in upper case) and "Hora" (the run's time).
    core::registraTela(QStringLiteral("TFrmRelAtPed"), [](const core::PresetTela& p) {
        TFrmRelAtPed f(p.valor(QString(), QStringLiteral("Linhas")).toList(), horaDoPreset(p));
        f.showModal();
    });
    core::registraTela(QStringLiteral("TFrmResAtPed"), [](const core::PresetTela& p) {
        const std::unique_ptr<db::MemDataSet> lista =
            TFrmRelAtPed::ListaDeLinhas(p.valor(QString(), QStringLiteral("Linhas")).toList());
        TFrmResAtPed r(*lista, QStringLiteral("Relatório: ") + horaDoPreset(p));
        r.QRPreview();
    });
}

} // namespace nvx::shipping::atendimento
