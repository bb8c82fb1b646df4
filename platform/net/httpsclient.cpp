/*
 * Performs HTTPS requests and follows redirects itself, checking each target before contacting it.
 * A request validates the address and headers, then loops once per hop: it prepares the shared
 * session, adds its options, runs the transfer and decides whether to return or go on. Callbacks
 * gather headers and a size-limited body straight into the caller's response. The session is
 * created on first use and kept, so later requests can reuse its connection. The client
 * certificate and key are lent to libcurl rather than copied, so the handle must drop them before
 * they are wiped.
 */
#include "platform/net/httpsclient.h"
#include "platform/base/utf8.h"
#include "platform/net/curlsessao.h"

#include <QUrl>

namespace nvx::net {

namespace {

// Refers to the response's own body, so it must not outlive that response. The flag tells a stop
// at the limit from any other write failure.
struct CorpoRecebido {
    QByteArray& corpo;
    qint64 limite;
    bool excedeu = false;
};

size_t gravaNoCorpo(char* dados, size_t, size_t n, void* p)
{
    auto* r = static_cast<CorpoRecebido*>(p);
    // The block that would pass the limit is refused whole: with a limit of 100 and 90 bytes held,
    // 20 more leave the body at 90, while 10 more are accepted.
    if (r->corpo.size() + qint64(n) > r->limite) {
        r->excedeu = true;
        return 0;
    }
    r->corpo.append(dados, qsizetype(n));
    return n;
}

// Stores each header line without its line end. The status line is kept too, and the blank line
// closing the headers is dropped.
size_t cabecalho(char* dados, size_t, size_t n, void* p)
{
    QByteArray linha(dados, qsizetype(n));
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    if (!linha.isEmpty())
        static_cast<RespostaHttp*>(p)->cabecalhos.append(linha);
    return n;
}

ErroRede erroEndereco(const QString& texto)
{
    return ErroRede{texto, QString(), true};
}

void apaga(QByteArray& b)
{
    // Overwritten before release, because clear() alone would leave the old bytes in the freed
    // memory.
    b.fill('\0');
    b.clear();
}

} // namespace

HttpsClient::HttpsClient() = default;

HttpsClient::~HttpsClient()
{
    // The session still exists here, as members are destroyed only after this body, so the handle
    // can let go of the key first.
    limpaCertificadoCliente();
}

void HttpsClient::setCertificadoCliente(QByteArray certificadoPem, QByteArray chavePem)
{
    limpaCertificadoCliente();
    certificado_ = std::move(certificadoPem);
    chave_ = std::move(chavePem);
}

void HttpsClient::limpaCertificadoCliente()
{
    // The handle may still point at the key: it lets go of it first.
    if (sessao_)
        curl_easy_reset(sessao_->h());
    apaga(certificado_);
    apaga(chave_);
}

void HttpsClient::setProxy(const QString& host, const QString& porta, const QString& usuario, const QString& senha)
{
    proxy_ = host.trimmed();
    if (!proxy_.isEmpty() && !porta.trimmed().isEmpty())
        proxy_ += QLatin1Char(':') + porta.trimmed();
    proxyUsuario_ = usuario;
    proxySenha_ = senha;
}

// Returns true for any completed answer that is not a redirect to follow, including 404 or 500, so
// callers must check the status. False means a refused address, header or redirect, or a failed
// transfer.
bool HttpsClient::requisita(const QByteArray& metodo, const QString& endereco, const Cabecalhos& cabecalhos,
                            const QByteArray& corpo, RespostaHttp& resposta, ErroRede* erro, qint64 limite,
                            long tempoTotal)
{
    LimitesRede limites = LimitesRede::daInstalacao();
    QUrl url(endereco);
    const QUrl original = url;
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        if (erro)
            *erro = erroEndereco(u8("Endereço inválido: somente https é aceito."));
        return false;
    }
    curl_slist* lista = nullptr;
    for (const auto& [nome, valor] : cabecalhos) {
        // A line break would end the header early and start another one in the request.
        if (nome.contains('\r') || nome.contains('\n') || valor.contains('\r') || valor.contains('\n')) {
            curl_slist_free_all(lista);
            if (erro)
                *erro = erroEndereco(u8("Cabeçalho HTTP inválido."));
            return false;
        }
        // libcurl copies the text, so the temporary may go. The list itself belongs to this method
        // and must be freed on every way out.
        lista = curl_slist_append(lista, QByteArray(nome + ": " + valor).constData());
    }
    if (!arquivoCA_.isEmpty())
        limites.arquivoCA = arquivoCA_;
    if (!sessao_)
        sessao_ = std::make_unique<CurlSessao>();
    CurlSessao& s = *sessao_;
    // These must be in place before prepara(), which reads them to decide on tracing and progress
    // calls.
    s.setRastreio(rastreio_);
    s.setEspera(espera_);
    s.setSegredos(proxySenha_.isEmpty() ? QStringList() : QStringList{proxySenha_});
    QByteArray metodoAtual = metodo;
    // The counter is the number of redirects already followed. With redirecionamentos_ at 2, those
    // met at 0 and 1 are followed and the third is refused; at 0 none is followed.
    for (int salto = 0;; ++salto) {
        // Discards the headers and body of the previous hop, so the caller sees only the last
        // answer.
        resposta = RespostaHttp();
        s.prepara(limites);
        CURL* h = s.h();
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(h, CURLOPT_URL, url.toString(QUrl::FullyEncoded).toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista);
        // The total in seconds wins over the deadline in milliseconds. Either one applies to each
        // hop anew, not to the whole chain; without both, only the connection and stall limits
        // remain.
        if (tempoTotal > 0)
            curl_easy_setopt(h, CURLOPT_TIMEOUT, tempoTotal);
        else if (prazoMs_ > 0)
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, prazoMs_);
        // Must follow prepara(), which has just set the minimum to TLS 1.2.
        if (tls13_)
            curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_3));
        // Both halves are needed; with either one missing, no client certificate is presented.
        if (!certificado_.isEmpty() && !chave_.isEmpty()) {
            // Not copied by the library: the client's buffers, wiped when replaced.
            curl_blob cert{certificado_.data(), size_t(certificado_.size()), CURL_BLOB_NOCOPY};
            curl_blob chave{chave_.data(), size_t(chave_.size()), CURL_BLOB_NOCOPY};
            curl_easy_setopt(h, CURLOPT_SSLCERT_BLOB, &cert);
            curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "PEM");
            curl_easy_setopt(h, CURLOPT_SSLKEY_BLOB, &chave);
            curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
        }
        if (!proxy_.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXY, proxy_.toUtf8().constData());
            if (!proxyUsuario_.isEmpty()) {
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUsuario_.toUtf8().constData());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxySenha_.toUtf8().constData());
            }
        }
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &cabecalho);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &resposta);
        if (tempoConexao_ > 0)
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, tempoConexao_);
        if (guardaCookies_) {
            // Setting this option starts libcurl's cookie engine; the lines saved from the last
            // transfer are then loaded into it.
            curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
            for (const QByteArray& c : cookies_)
                curl_easy_setopt(h, CURLOPT_COOKIELIST, c.constData());
        }
        CorpoRecebido r{resposta.corpo, limite < 0 ? limites.limiteHttp : limite};
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &gravaNoCorpo);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &r);
        // Lets libcurl refuse early when the server announces too large a size; the write callback
        // covers answers that announce none.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.limite));
        if (metodoAtual == "GET") {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else {
            if (metodoAtual == "POST") {
                curl_easy_setopt(h, CURLOPT_POST, 1L);
            } else {
                // This changes only the verb. The POST option below makes libcurl send a body, so
                // methods such as PUT go out through the same path.
                curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, metodoAtual.constData());
                curl_easy_setopt(h, CURLOPT_POST, 1L);
            }
            s.enviaDados(corpo);
            // With no POSTFIELDS set, the body comes from the read callback, and this gives
            // libcurl its length in advance, 0 included.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        }
        CURLcode code = s.executa();
        long novas = 0;
        // Counts the new connections this transfer opened, 0 when a live one was reused.
        if (curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &novas) == CURLE_OK)
            conexoes_ += int(novas);
        // Done before the result is checked, so cookies received in a failed transfer are kept
        // too. The list is the engine's full set and therefore replaces the old one.
        if (guardaCookies_) {
            curl_slist* lidos = nullptr;
            if (curl_easy_getinfo(h, CURLINFO_COOKIELIST, &lidos) == CURLE_OK) {
                cookies_.clear();
                for (curl_slist* c = lidos; c; c = c->next)
                    cookies_ << QByteArray(c->data);
                curl_slist_free_all(lidos);
            }
        }
        // The refused write surfaced as a write error; this restores the real cause.
        if (r.excedeu)
            code = CURLE_FILESIZE_EXCEEDED;
        if (code != CURLE_OK) {
            curl_slist_free_all(lista);
            if (erro) {
                *erro = s.erro(code);
                if (code == CURLE_FILESIZE_EXCEEDED)
                    erro->mensagem = u8("A resposta do servidor excede o tamanho permitido.");
            }
            return false;
        }
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &resposta.status);
        char* tipo = nullptr;
        curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &tipo);
        resposta.tipo = QString::fromLatin1(tipo ? tipo : "");
        char* destino = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &destino);
        // A 3xx answer without a target, such as 304, is handed to the caller as a normal answer.
        if (resposta.status < 300 || resposta.status >= 400 || !destino) {
            curl_slist_free_all(lista);
            return true;
        }
        const QUrl proximo = url.resolved(QUrl(QString::fromUtf8(destino)));
        // The same headers and certificate go out on every hop, so each target must keep the host
        // and port of the first address. The default of 443 makes an address without a port equal
        // to one that spells it out.
        if (proximo.scheme() != QLatin1String("https") || proximo.host() != original.host()
            || proximo.port(443) != original.port(443) || salto >= redirecionamentos_) {
            curl_slist_free_all(lista);
            // User information and query are left out of the detail, since they may carry
            // credentials.
            if (erro)
                *erro = ErroRede{u8("O servidor redirecionou para um endereço não permitido."),
                                 proximo.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), false};
            return false;
        }
        // 303 and the older 301/302 answers to a POST continue as GET, as browsers do.
        if (resposta.status == 303 || ((resposta.status == 301 || resposta.status == 302) && metodoAtual == "POST"))
            metodoAtual = "GET";
        // Any other redirect, such as 307, keeps its method and sends the body again from the
        // start.
        url = proximo;
    }
}

} // namespace nvx::net
