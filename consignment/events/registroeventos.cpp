#include "consignment/events/registroeventos.h"
#include "consignment/events/tfrmimpvdcg.h"
#include "core/forms/telas.h"

#include <QLabel>

namespace nvx::consignment {

void registraEventos()
{
    core::registraTela(QStringLiteral("TFrmImpVdCg"), [](const core::PresetTela& preset) {
        TFrmImpVdCg f;
        f.LblProcesso->setText(preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")).toString());
        f.showModal();
    });
}

} // namespace nvx::consignment
