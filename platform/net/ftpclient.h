#pragma once
// The FTP client: one login kept between calls, downloads, append uploads and deletions in one remote folder.
#include "platform/net/neterro.h"

#include <QString>
#include <functional>
#include <memory>

namespace nvx::net {

class CurlSessao;

struct ContaFtp {
    QString host;      // name, IPv4 or IPv6 literal (with or without brackets)
    int porta = 21;
    QString usuario;
    QString senha;     // given in clear only to the login
    bool ipv6 = false; // IP version 6 instead of 4
    bool passivo = true;
};

// TLS is asked for (AUTH TLS) on every connection and used whenever the server
// offers it, certificate and host verified; a server without TLS is spoken to in
// clear; active mode over TLS uses passive data connections where the library
// cannot protect active ones. Every call is bounded by the installation's time-outs and size limits.
class FtpClient {
public:
    FtpClient();
    ~FtpClient();

    // Logs in and enters `pasta` (relative to the login folder, or absolute when it
    // starts with "/"; empty stays in the login folder). Any open connection is
    // closed first.
    bool conecta(const ContaFtp& conta, const QString& pasta, ErroRede* erro = nullptr);
    void desconecta();
    bool conectado() const { return conectado_; }

    // Downloads `remoto` of the current folder into a temporary file beside `local`,
    // renamed over it only when the whole file arrived (at most `limite` bytes; -1
    // takes the installation's download limit).
    bool baixa(const QString& remoto, const QString& local, qint64 limite = -1, ErroRede* erro = nullptr);
    // Sends `local` to `remoto`; with `acrescenta` the server appends to an existing file.
    bool envia(const QString& local, const QString& remoto, bool acrescenta, ErroRede* erro = nullptr);
    bool exclui(const QString& remoto, ErroRede* erro = nullptr);

    // The protocol dialogue, passwords masked; nothing is traced without it.
    void setRastreio(std::function<void(const QString&)> r);

private:
    QString url(const QString& arquivo) const;
    void prepara();
    bool falha(int code, ErroRede* erro);
    // A connection is open and the remote name has no control characters.
    bool pronto(const QString& remoto, ErroRede* erro) const;

    std::unique_ptr<CurlSessao> s_;
    std::function<void(const QString&)> rastreio_;
    ContaFtp conta_;
    QString pasta_;
    // The data connections' mode in use: the account's, or passive where active mode
    // could not protect them.
    bool passivo_ = true;
    bool conectado_ = false;
};

} // namespace nvx::net
