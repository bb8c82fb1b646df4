#pragma once
// One libcurl handle with the options every client of this library shares (internal to platform/net).
#include "platform/net/neterro.h"
#include "platform/net/netlimits.h"

#include <QStringList>
#include <curl/curl.h>
#include <functional>

namespace nvx::net {

// Receives the lines of the protocol dialogue when a caller asks for them, with
// every login, password and AUTH exchange masked.
using Rastreio = std::function<void(const QString& linha)>;

class CurlSessao {
public:
    CurlSessao();
    ~CurlSessao();
    CurlSessao(const CurlSessao&) = delete;
    CurlSessao& operator=(const CurlSessao&) = delete;

    CURL* h() const { return h_; }

    // Clears the handle's options (the live connection stays in its cache) and sets
    // the shared ones: time-outs, verified TLS, no signals, the masked trace.
    void prepara(const LimitesRede& limites);
    void setRastreio(Rastreio r) { rastreio_ = std::move(r); }
    // Called now and then (at most every 50 ms, about once a second when idle) while a transfer waits, so that the
    // caller's window keeps painting; none by default.
    void setEspera(std::function<void()> e) { espera_ = std::move(e); }
    // Texts that must never reach a trace or an error detail (the passwords in use).
    void setSegredos(QStringList s) { segredos_ = std::move(s); }

    // The bytes an upload sends (kept by the caller until executa() returns).
    void enviaDados(const QByteArray& dados);

    CURLcode executa();
    // The Portuguese message and the library's text for a failed call.
    ErroRede erro(CURLcode code) const;
    // Hides every secret of the session inside `texto`.
    QString mascara(QString texto) const;

    // One dialogue line as the trace shows it: PASS and AUTH commands and the
    // client's lines of an AUTH exchange (until the server's final answer) are
    // replaced by "****"; `emAuth` carries that state from line to line.
    static QString mascaraLinha(const QString& linha, bool saida, bool& emAuth);

private:
    static int debug(CURL*, curl_infotype tipo, char* dados, size_t n, void* eu);
    static size_t le(char* buf, size_t tamanho, size_t n, void* eu);
    static int progresso(void* eu, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* h_;
    char erroTexto_[CURL_ERROR_SIZE];
    Rastreio rastreio_;
    std::function<void()> espera_;
    qint64 ultimaEspera_ = 0;
    QStringList segredos_;
    bool emAuth_ = false;
    const QByteArray* envio_ = nullptr;
    qsizetype posEnvio_ = 0;
};

} // namespace nvx::net
