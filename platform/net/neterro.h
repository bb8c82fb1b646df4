#pragma once
// The outcome of a network call: a Portuguese message for the user and the library's text as detail.
#include <QString>

namespace nvx::net {

struct ErroRede {
    QString mensagem; // for the person: Portuguese, names no secret
    QString detalhe;  // the transport library's own text, for the support log
    // True when the failure happened before any exchange of data: no connection,
    // TLS refused or unverified, login refused.
    bool naConexao = false;
    int codigo = 0; // the transport library's error number, for the support log

    bool falhou() const { return !mensagem.isEmpty(); }
    QString completo() const { return detalhe.isEmpty() ? mensagem : mensagem + QStringLiteral(" (") + detalhe + QLatin1Char(')'); }
};

} // namespace nvx::net
