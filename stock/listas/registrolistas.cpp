/*
 * Registers under a name the function that opens the price-list screen. Each call builds a new
 * form, applies the preset values and then shows it modally, so every value has to be set before
 * showModal().
 */
#include "stock/listas/registrolistas.h"
#include "core/forms/telas.h"
#include "stock/listas/tfrmclpest.h"

#include <QLabel>

namespace nvx::stock {

void registraListas()
{
    core::registraTela(QStringLiteral("TFrmCLpEst"), [](const core::PresetTela& preset) {
        TFrmCLpEst f;
        if (const QVariant v = preset.valor(QString(), QStringLiteral("Caption")); v.isValid())
            f.setWindowTitle(v.toString());
        if (const QVariant v = preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")); v.isValid())
            f.LblProcesso->setText(v.toString());
        // An absent preset turns into an empty string here, so it needs no validity test like the
        // two captions.
        f.vCGR = preset.valor(QString(), QStringLiteral("vCGR")).toString();
        f.showModal();
    });
}

} // namespace nvx::stock
