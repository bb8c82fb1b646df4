/*
 * Registers the stock position screen under its name; each opening builds a new form, shown
 * modally unless the preset asks for EstNeg().
 */
#include "stock/posicao/registroposicao.h"
#include "core/forms/telas.h"
#include "stock/posicao/tfrmcest.h"

namespace nvx::stock {

void registraTelasPosicao()
{
    core::registraTela(QStringLiteral("TFrmCEst"), [](const core::PresetTela& preset) {
        TFrmCEst f;
        if (preset.tem(QString(), QStringLiteral("EstNeg()"))) {
            f.EstNeg();
            return;
        }
        f.showModal();
    });
}

} // namespace nvx::stock
