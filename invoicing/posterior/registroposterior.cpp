#include "invoicing/posterior/registroposterior.h"
#include "core/forms/telas.h"
#include "invoicing/posterior/bufferparcelas.h"
#include "invoicing/posterior/tfrmfatpos.h"
#include "invoicing/posterior/tfrmnfcgr.h"
#include "platform/ui/ui.h"

namespace nvx::invoicing {

void registraTelasPosterior()
{
    core::registraTelaSimples<TFrmNFPos>(QStringLiteral("TFrmNFPos"));
    core::registraTelaSimples<TFrmNFCgr>(QStringLiteral("TFrmNFCgr"));
    // The renegotiation's instalment plan, on the buffer emptied first when asked:
    // answers a non-empty map when confirmed, the plan being the rows of AxRec.
    core::registraEscolha(QStringLiteral("TFrmFatPos"), [](const core::PresetTela& p, QWidget* parent) {
        const receivables::EntradaFatPos entrada = receivables::EntradaFatPos::dePreset(p);
        if (entrada.parcelasVazias)
            AbreParcelasVazias();
        TFrmFatPos f(entrada, parent);
        if (f.showModal() != ui::mrOk)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("OK"), true}};
    });
}

} // namespace nvx::invoicing
