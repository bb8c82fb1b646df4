#include "fiscal_export/screen/registroexportacao.h"
#include "core/forms/telas.h"
#include "fiscal_export/screen/tfrmexpctbl.h"

namespace nvx::fiscal_export {

void registraTelas()
{
    core::registraTela(QStringLiteral("TFrmExpCtbl"), [](const core::PresetTela&) {
        // One export screen at a time: a second command while one is open does nothing.
        static bool aberta = false;
        if (aberta)
            return;
        aberta = true;
        struct Fecha {
            ~Fecha() { aberta = false; }
        } fecha;
        TFrmExpCtbl f;
        f.showModal();
    });
}

} // namespace nvx::fiscal_export
