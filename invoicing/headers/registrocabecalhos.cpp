/*
 * Registers the header screens under the names that open them. Two of them take a preset from the
 * command that opens them; the third goes through the simple registration.
 */
#include "invoicing/headers/registrocabecalhos.h"
#include "core/forms/telas.h"
#include "invoicing/headers/tfrmcabnf.h"
#include "invoicing/headers/tfrmcabonf.h"
#include "invoicing/headers/tfrmtabicms.h"

namespace nvx::invoicing {

void registraTelasCabecalhos()
{
    // The preset goes in before showModal, since the dialog is local and is destroyed once that
    // call returns.
    core::registraTela(QStringLiteral("TFrmCabNF"), [](const core::PresetTela& preset) {
        TFrmCabNF f;
        f.AplicaPreset(preset);
        f.showModal();
    });
    core::registraTela(QStringLiteral("TFrmCabONF"), [](const core::PresetTela& preset) {
        TFrmCabONF f;
        f.AplicaPreset(preset);
        f.showModal();
    });
    core::registraTelaSimples<TFrmTabICMS>(QStringLiteral("TFrmTabICMS"));
}

} // namespace nvx::invoicing
