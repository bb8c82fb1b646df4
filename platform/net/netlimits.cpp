/*
 * Overlays the "Rede/" installation settings on the struct's default limits, reading them anew at
 * each call.
 */
#include "platform/net/netlimits.h"
#include "platform/base/installsettings.h"

namespace nvx::net {

LimitesRede LimitesRede::daInstalacao()
{
    const InstallSettings& s = installSettings();
    LimitesRede l;
    auto numero = [&](const char* chave, qint64 padrao) {
        bool ok = false;
        const qint64 v = s.value(QLatin1String("Rede/") + QLatin1String(chave)).toLongLong(&ok);
        // Missing, unreadable, zero or negative values keep the default: "TempoParado" set to 0
        // gives 60 seconds, not an endless wait.
        return ok && v > 0 ? v : padrao;
    };
    l.tempoConexao = long(numero("TempoConexao", l.tempoConexao));
    l.tempoParado = long(numero("TempoParado", l.tempoParado));
    l.limiteHttp = numero("LimiteHttp", l.limiteHttp);
    l.limiteDownload = numero("LimiteDownload", l.limiteDownload);
    l.arquivoCA = s.value(QStringLiteral("Rede/ArquivoCA"));
    return l;
}

} // namespace nvx::net
