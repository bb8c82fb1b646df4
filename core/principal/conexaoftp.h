#pragma once
// The FTP client of the update server as the version control uses it, given by the exchange subsystem.
#include <QString>

namespace nvx::core {

// One connection at a time to a profile of the update server ("Sistema",
// "Historico"). Conectar shows its own message when no server of the profile
// answers; Baixar leaves no partial file behind.
class ConexaoFtp {
public:
    virtual ~ConexaoFtp() = default;
    virtual bool Conectar(const QString& Operacao) = 0;
    virtual bool Conectado() const = 0;
    virtual void Desconectar() = 0;
    // Downloads `Arquivo` of the profile's folder into `DirLocal`.
    virtual bool Baixar(const QString& DirLocal, const QString& Arquivo) = 0;
};

} // namespace nvx::core
