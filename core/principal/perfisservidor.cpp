/*
 * Builds a connection profile by name from the installation settings. Nothing is cached here, so a
 * changed setting is seen on the next call. The profile-wide values are read before the slots
 * because slot 1 takes them as its defaults.
 */
#include "core/principal/perfisservidor.h"
#include "platform/base/installsettings.h"

namespace nvx::core {

QStringList nomesPerfisServidor()
{
    return {QStringLiteral("Sistema"), QStringLiteral("Historico"), QStringLiteral("Tabelas"), QStringLiteral("VP"),
            QStringLiteral("Timbres")};
}

PerfilServidor perfilServidor(const QString& nome)
{
    const QString base = QStringLiteral("ServidorAtualizacao/") + nome + QLatin1Char('/');
    const InstallSettings& s = installSettings();
    PerfilServidor p;
    p.nome = nome;
    // Blank pieces are dropped and the rest trimmed, so "a, ,b" gives the two hosts "a" and "b".
    for (const QString& h : s.value(base + QStringLiteral("Hosts")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty())
            p.hosts << h.trimmed();
    p.usuario = s.value(base + QStringLiteral("Usuario"));
    p.senha = s.value(base + QStringLiteral("Senha"));
    p.pasta = s.value(base + QStringLiteral("Pasta"));
    // Slots 2 and 3 default to empty, so a second server needs its own account and folder as well
    // as its host.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        ServidorPerfil& v = p.servidores[i];
        v.host = s.value(base + QStringLiteral("Host") + n, i == 0 ? p.hosts.value(0) : QString()).trimmed();
        v.usuario = s.value(base + QStringLiteral("Usuario") + n, i == 0 ? p.usuario : QString());
        v.senha = s.value(base + QStringLiteral("Senha") + n, i == 0 ? p.senha : QString());
        v.pasta = s.value(base + QStringLiteral("Pasta") + n, i == 0 ? p.pasta : QString());
    }
    return p;
}

} // namespace nvx::core
