#include "exchange/webshop/registrowebshop.h"
#include "core/forms/telas.h"
#include "exchange/webshop/tfrmautsite.h"
#include "exchange/webshop/tfrmintsite.h"

namespace nvx::exchange::webshop {

void registraTelas()
{
    nvx::core::registraTela(QStringLiteral("TFrmAutSite"), [](const nvx::core::PresetTela& preset) {
        TFrmAutSite f;
        for (const nvx::core::Ajuste& a : preset.ajustes) {
            if (!a.componente.isEmpty())
                nvx::core::AplicaAjusteComponente(f, a);
        }
        f.showModal();
    });
    registraTelaIntSite();
}

} // namespace nvx::exchange::webshop
