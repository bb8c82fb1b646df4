#pragma once
// The SMTP client: sends one MIME message through an account with AUTH LOGIN over TLS.
#include "platform/net/neterro.h"

#include <QString>
#include <functional>

namespace nvx::net {

class MensagemMime;

struct ContaSmtp {
    QString host;
    int porta = 0;         // 0: 465 with implicit TLS, else 587
    QString usuario;       // empty: no authentication
    QString senha;         // given in clear only to the login
    bool tlsImplicito = false;
};

// With `tlsImplicito` TLS starts before the first byte of SMTP; otherwise STARTTLS
// is used whenever the server offers it, and a failed or refused TLS ends the call
// (it never falls back to clear). A server that offers no STARTTLS is spoken to in clear.
// Certificate and host are always verified.
class SmtpClient {
public:
    // True when the server accepted the message for every recipient. A failure
    // before the message was offered (connection, TLS, login) has naConexao set.
    bool envia(const ContaSmtp& conta, const MensagemMime& mensagem, ErroRede* erro = nullptr);
    void setRastreio(std::function<void(const QString&)> r) { rastreio_ = std::move(r); }

private:
    std::function<void(const QString&)> rastreio_;
};

} // namespace nvx::net
