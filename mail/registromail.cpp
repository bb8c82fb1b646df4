#include "mail/registromail.h"
#include "core/forms/telas.h"
#include "mail/tfrmrotemail.h"

namespace nvx::mail {

void registraTelas()
{
    core::registraTela(QStringLiteral("AbreRotEmail"), [](const core::PresetTela& p) {
        AbreRotEmail(p.valor({}, QStringLiteral("Tipo")).toInt(), p.valor({}, QStringLiteral("Caption")).toString());
    });
}

} // namespace nvx::mail
