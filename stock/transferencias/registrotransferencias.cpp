#include "stock/transferencias/registrotransferencias.h"
#include "core/forms/telas.h"
#include "stock/transferencias/tfrmimptrf.h"


namespace nvx::stock {

namespace {

// What the command wrote: the caption, the source, the components shown, hidden,
// relabelled or narrowed.
void aplica(TFrmImpTrf& f, const core::Ajuste& a)
{
    if (a.componente.isEmpty()) {
        if (a.propriedade == QLatin1String("Caption"))
            f.setWindowTitle(a.valor.toString());
        else if (a.propriedade == QLatin1String("BancoCompartilhado"))
            f.BancoCompartilhado = a.valor.toBool();
        return;
    }
    core::AplicaAjusteComponente(f, a);
}

} // namespace

void registraTransferencias()
{
    core::registraTela(QStringLiteral("TFrmImpTrf"), [](const core::PresetTela& preset) {
        TFrmImpTrf f;
        for (const core::Ajuste& a : preset.ajustes)
            aplica(f, a);
        f.showModal();
    });
}

} // namespace nvx::stock
