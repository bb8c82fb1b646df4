/*
 * Ties TFrmAxPed to its registered name: each opening builds a fresh form, applies the mode and
 * heading the preset carries, keeps the form's own values otherwise, and shows it modally.
 */
#include "orders/registroitenssempedido.h"
#include "core/forms/telas.h"
#include "orders/tfrmaxped.h"

#include <QLabel>

namespace nvx::orders {

void registraItensSemPedido()
{
    core::registraTela(QStringLiteral("TFrmAxPed"), [](const core::PresetTela& preset) {
        TFrmAxPed f;
        if (const QVariant op = preset.valor(QString(), QStringLiteral("vOP")); op.isValid())
            f.vOP = op.toString();
        if (const QVariant t = preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")); t.isValid())
            f.LblProcesso->setText(t.toString());
        f.showModal();
    });
}

} // namespace nvx::orders
