#include "parties/registropartes.h"
#include "core/telas.h"
#include "parties/tfrmcad.h"

namespace nvx::parties {

void registraTelas()
{
    nvx::core::registraTela(QStringLiteral("TFrmCad"), [](const nvx::core::PresetTela& preset) {
        TFrmCad f;
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
}

} // namespace nvx::parties
