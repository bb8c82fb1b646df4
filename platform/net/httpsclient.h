#pragma once
// The HTTPS client of the outside web services: verified TLS, bounded answers, careful redirects.
#include "platform/net/neterro.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace nvx::net {

struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
    QString tipo; // Content-Type
    QList<QByteArray> cabecalhos; // the reply's header lines, without line ends
};

class CurlSessao;

// Only https is spoken; certificate and host are always verified against the
// system's roots or the installation's CA file. A redirect is followed only to
// https on the same host (and port), so the caller's headers never go elsewhere.
// The answer is bounded by the installation's HTTP limit, enforced as bytes arrive.
// One client keeps one handle, so consecutive calls reuse the live connection.
class HttpsClient {
public:
    using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

    HttpsClient();
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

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
    // Called while a call waits for its peer (a window repainting): about once a
    // second while nothing arrives, at most every 50 ms while data flows.
    void setEspera(std::function<void()> e) { espera_ = std::move(e); }
    static constexpr int maxRedirecionamentos = 5;
    // Fewer redirects than the default, a shorter connection time-out (seconds) than
    // the installation's, and cookies kept in memory from call to call of this client.
    void setRedirecionamentos(int n) { redirecionamentos_ = n; }
    void setTempoConexao(long segundos) { tempoConexao_ = segundos; }
    void setGuardaCookies(bool guarda) { guardaCookies_ = guarda; }

    // The TLS client certificate (PEM, followed by its chain) and its key (PEM),
    // handed to the library from memory and never written to disk. The client
    // keeps them until they are replaced or cleared, and wipes them then.
    void setCertificadoCliente(QByteArray certificadoPem, QByteArray chavePem);
    void limpaCertificadoCliente();
    // A PEM file of roots trusted besides the system's (the system's folder of
    // hashed roots stays in use); empty takes the installation's "Rede/ArquivoCA".
    void setArquivoCA(const QString& arquivo) { arquivoCA_ = arquivo; }
    // TLS 1.3 as the floor instead of TLS 1.2.
    void setSomenteTls13(bool sim) { tls13_ = sim; }
    // An HTTP proxy "host" with its port; user and password when it asks for them.
    void setProxy(const QString& host, const QString& porta, const QString& usuario, const QString& senha);
    // Milliseconds the whole call may take (0: none); a call's own `tempoTotal` wins.
    void setPrazoMs(long ms) { prazoMs_ = ms; }
    // The connections (each with its TLS handshake) this client has opened so far:
    // calls to one host that keeps its connections alive share one.
    int conexoesAbertas() const { return conexoes_; }

private:
    std::function<void(const QString&)> rastreio_;
    std::function<void()> espera_;
    std::unique_ptr<CurlSessao> sessao_;
    QByteArray certificado_, chave_;
    QString arquivoCA_;
    bool tls13_ = false;
    QString proxy_, proxyUsuario_, proxySenha_;
    long prazoMs_ = 0;
    int redirecionamentos_ = maxRedirecionamentos;
    long tempoConexao_ = 0;
    bool guardaCookies_ = false;
    QList<QByteArray> cookies_;
    int conexoes_ = 0;
};

} // namespace nvx::net
