#include "exchange/webshop/registrowebshop.h"
#include "core/forms/telas.h"
#include "exchange/webshop/tfrmaltsite.h"
#include "exchange/webshop/tfrmautsite.h"
#include "exchange/webshop/tfrmintsite.h"
#include "exchange/webshop/tfrmfinsite.h"
#include "exchange/webshop/tfrmlistapedsite.h"
#include "exchange/webshop/tfrmpendsite.h"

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
    // The alteration of a paid order; dispatch and delivery, the status report and the order-file list (opened by the
    // exchange screen's "&Lista Ped", whose caption titles the list).
    nvx::core::registraTelaSimples<TFrmAltSite>(QStringLiteral("TFrmAltSite"));
    nvx::core::registraTelaSimples<TFrmFinSite>(QStringLiteral("TFrmFinSite"));
    nvx::core::registraTelaSimples<TFrmPendSite>(QStringLiteral("TFrmPendSite"));
    nvx::core::registraTela(QStringLiteral("TFrmListaPedSite"), [](const nvx::core::PresetTela& preset) {
        const QVariant titulo = preset.valor(QString(), QStringLiteral("Caption"));
        TFrmListaPedSite::Executa(titulo.isValid() ? titulo.toString() : QStringLiteral("Integração com site"));
    });
}

} // namespace nvx::exchange::webshop
