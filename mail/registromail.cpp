#include "mail/registromail.h"
#include "core/forms/telas.h"
#include "mail/tfrmrotemail.h"

namespace nvx::mail {

void registraTelas()
{
    // An opener that cannot link this library gives the opening parameters as presets
    // of the screen itself.
    core::registraTela(QStringLiteral("AbreRotEmail"), [](const core::PresetTela& p) {
        const auto texto = [&p](const char* nome) { return p.valor({}, QString::fromLatin1(nome)).toString(); };
        ParametrosRotEmail parametros;
        parametros.vFilialDest = texto("vFilialDest");
        parametros.vNFExp = texto("vNFExp");
        parametros.vSerieExp = texto("vSerieExp");
        parametros.vTotalExp = p.valor({}, QStringLiteral("vTotalExp")).toDouble();
        parametros.eventoNome = texto("eventoNome");
        parametros.eventoEmail = texto("eventoEmail");
        AbreRotEmail(p.valor({}, QStringLiteral("Tipo")).toInt(), texto("Caption"), parametros);
    });
}

} // namespace nvx::mail
