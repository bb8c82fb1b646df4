#include "sales/registrovendas.h"
#include "core/forms/telas.h"
#include "sales/tfrmpedorc.h"

namespace nvx::sales {

void registraTelas()
{
    nvx::core::registraTela(QStringLiteral("TFrmPedOrc"), [](const nvx::core::PresetTela&) {
        TFrmPedOrc f;
        f.showModal();
    });
}

} // namespace nvx::sales
