#pragma once
// The HTTPS client of the outside web services: verified TLS, bounded answers, careful redirects.
#include "platform/net/neterro.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace nvx::net {

struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
    QString tipo; // Content-Type
};

// Only https is spoken; certificate and host are always verified against the
// system's roots or the installation's CA file. A redirect is followed only to
// https on the same host (and port), so the caller's headers never go elsewhere.
// The answer is bounded by the installation's HTTP limit, enforced as bytes arrive.
class HttpsClient {
public:
    using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

    // `metodo` is "GET", "POST", "PUT", "DELETE"...; `limite` -1 takes the
    // installation's limit; `tempoTotal` (seconds, 0 none) bounds the whole call.
    bool requisita(const QByteArray& metodo, const QString& url, const Cabecalhos& cabecalhos,
                   const QByteArray& corpo, RespostaHttp& resposta, ErroRede* erro = nullptr, qint64 limite = -1,
                   long tempoTotal = 0);
    bool get(const QString& url, const Cabecalhos& cabecalhos, RespostaHttp& resposta, ErroRede* erro = nullptr)
    {
        return requisita("GET", url, cabecalhos, QByteArray(), resposta, erro);
    }

    void setRastreio(std::function<void(const QString&)> r) { rastreio_ = std::move(r); }
    static constexpr int maxRedirecionamentos = 5;
    // Fewer redirects than the default, a shorter connection time-out (seconds) than
    // the installation's, and cookies kept in memory from call to call of this client.
    void setRedirecionamentos(int n) { redirecionamentos_ = n; }
    void setTempoConexao(long segundos) { tempoConexao_ = segundos; }
    void setGuardaCookies(bool guarda) { guardaCookies_ = guarda; }

private:
    std::function<void(const QString&)> rastreio_;
    int redirecionamentos_ = maxRedirecionamentos;
    long tempoConexao_ = 0;
    bool guardaCookies_ = false;
    QList<QByteArray> cookies_;
};

} // namespace nvx::net
