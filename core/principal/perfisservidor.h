#pragma once
#include <QString>
#include <QStringList>

namespace nvx::core {

// A connection profile of the maker's update server, reached through the FTP
// client by name: "Sistema" (versions, instruction files, support packages),
// "Historico" (version notes), "Tabelas" (tax tables), "VP" (catalog packages) and
// "Timbres" (the e-mail heading picture). Hosts, account and folder are
// installation settings under "ServidorAtualizacao/<perfil>/": Hosts (tried in
// turn, separated by ","), Usuario, Senha (a secret, never shown) and Pasta.
// The FTP client reads three slots, each a server with its own account:
// Host<n>, Usuario<n>, Senha<n> and Pasta<n> for n = 1, 2, 3 (slot 1 falls back to
// the first of Hosts and to Usuario, Senha and Pasta).
struct ServidorPerfil {
    QString host;
    QString usuario;
    QString senha;
    QString pasta;
};

struct PerfilServidor {
    QString nome;
    QStringList hosts;
    QString usuario;
    QString senha;
    QString pasta;
    ServidorPerfil servidores[3];

    // A server of the profile is set, in Hosts or in any slot.
    bool configurado() const
    {
        for (const ServidorPerfil& s : servidores)
            if (!s.host.isEmpty())
                return true;
        return false;
    }
};

QStringList nomesPerfisServidor();
PerfilServidor perfilServidor(const QString& nome);

} // namespace nvx::core
