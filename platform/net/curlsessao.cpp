/*
 * Wraps one libcurl handle for the network clients. A request runs in a fixed order: prepara()
 * resets the handle and sets the shared options, the client adds its own, executa() performs the
 * transfer, and erro() turns the result code into a message. During the transfer libcurl calls
 * back into the static functions with this object as their data, to send the body, trace the
 * dialogue and let the caller breathe. Registered secrets are replaced in trace lines and error
 * details by the same routine.
 */
#include "platform/net/curlsessao.h"
#include "platform/base/utf8.h"

#include <chrono>
#include <cstring>
#include <mutex>

namespace nvx::net {

CurlSessao::CurlSessao()
{
    // libcurl's global set-up must precede the use of any handle, and call_once keeps two threads
    // from running it at the same time.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    h_ = curl_easy_init();
    erroTexto_[0] = 0;
}

CurlSessao::~CurlSessao()
{
    curl_easy_cleanup(h_);
}

// The reset drops every option, so a client's own options must be set after this call and again
// for each request. Trace and wait callbacks must be set before it, because they decide here
// whether verbose and progress reporting are switched on.
void CurlSessao::prepara(const LimitesRede& l)
{
    curl_easy_reset(h_);
    erroTexto_[0] = 0;
    emAuth_ = false;
    curl_easy_setopt(h_, CURLOPT_ERRORBUFFER, erroTexto_);
    // Without this, libcurl may use signals to time out name lookups, which does not suit a
    // program with several threads.
    curl_easy_setopt(h_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h_, CURLOPT_CONNECTTIMEOUT, l.tempoConexao);
    // A transfer that moves less than one byte a second for the stall time is given up.
    curl_easy_setopt(h_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h_, CURLOPT_LOW_SPEED_TIME, l.tempoParado);
    // Bounds the wait for the server's answer to a command, separately from the stall limit on
    // moving data.
    curl_easy_setopt(h_, CURLOPT_SERVER_RESPONSE_TIMEOUT, l.tempoParado);
    curl_easy_setopt(h_, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to carry the name of the host being contacted.
    curl_easy_setopt(h_, CURLOPT_SSL_VERIFYHOST, 2L);
    // This sets the lowest version accepted; a client may raise it afterwards.
    curl_easy_setopt(h_, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!l.arquivoCA.isEmpty())
        curl_easy_setopt(h_, CURLOPT_CAINFO, l.arquivoCA.toLocal8Bit().constData());
    curl_easy_setopt(h_, CURLOPT_DEBUGFUNCTION, &CurlSessao::debug);
    curl_easy_setopt(h_, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(h_, CURLOPT_VERBOSE, rastreio_ ? 1L : 0L);
    if (espera_) {
        // Zero tells progresso() that this transfer has not reported yet.
        ultimaEspera_ = 0;
        curl_easy_setopt(h_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h_, CURLOPT_XFERINFOFUNCTION, &CurlSessao::progresso);
        curl_easy_setopt(h_, CURLOPT_XFERINFODATA, this);
    }
}

// The first report only starts the clock. If it comes at 1000 ms, a report at 1030 does nothing,
// and one at 1050 calls espera_ and restarts the count from 1050.
int CurlSessao::progresso(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* eu = static_cast<CurlSessao*>(p);
    const qint64 agora = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch()).count();
    if (eu->ultimaEspera_ == 0)
        eu->ultimaEspera_ = agora; // a quick answer is never interrupted
    else if (agora - eu->ultimaEspera_ >= 50) {
        eu->ultimaEspera_ = agora;
        eu->espera_();
    }
    // Any other value except libcurl's own "continue" code would abort the transfer.
    return 0;
}

void CurlSessao::enviaDados(const QByteArray& dados)
{
    envio_ = &dados;
    // Starting again at zero lets the same body be sent whole on a further request, such as after
    // a redirect.
    posEnvio_ = 0;
    curl_easy_setopt(h_, CURLOPT_READFUNCTION, &CurlSessao::le);
    curl_easy_setopt(h_, CURLOPT_READDATA, this);
}

size_t CurlSessao::le(char* buf, size_t tamanho, size_t n, void* p)
{
    auto* eu = static_cast<CurlSessao*>(p);
    // Sends what fits and never reads past the end: 10 bytes through an 8-byte buffer go as 8,
    // then 2, then 0, and the 0 tells libcurl that the body is finished.
    const size_t k = std::min(tamanho * n, size_t(eu->envio_->size() - eu->posEnvio_));
    std::memcpy(buf, eu->envio_->constData() + eu->posEnvio_, k);
    eu->posEnvio_ += qsizetype(k);
    return k;
}

CURLcode CurlSessao::executa()
{
    // Cleared so that erro() cannot report text left by an earlier transfer.
    erroTexto_[0] = 0;
    return curl_easy_perform(h_);
}

QString CurlSessao::mascara(QString texto) const
{
    // Empty entries are skipped because an empty search text matches at every position. The Base64
    // form is replaced as well, since a login may carry the password encoded.
    for (const QString& s : segredos_)
        if (!s.isEmpty()) {
            texto.replace(s, QStringLiteral("****"));
            texto.replace(QString::fromLatin1(s.toUtf8().toBase64()), QStringLiteral("****"));
        }
    return texto;
}

// For example, "AUTH LOGIN" becomes "AUTH LOGIN ****" and sets emAuth; the client's next line is
// shown as "****", and an answer starting with "235" clears the state.
QString CurlSessao::mascaraLinha(const QString& linha, bool saida, bool& emAuth)
{
    if (!saida) {
        // A final answer (2xx, 4xx, 5xx) ends an AUTH exchange; 334 continues it.
        if (emAuth && !linha.startsWith(QLatin1String("334")))
            emAuth = false;
        return linha;
    }
    const QString cmd = linha.section(QLatin1Char(' '), 0, 0).toUpper();
    if (cmd == QLatin1String("PASS"))
        return QStringLiteral("PASS ****");
    if (cmd == QLatin1String("AUTH")) {
        const QString mecanismo = linha.section(QLatin1Char(' '), 1, 1).toUpper();
        // AUTH TLS / AUTH SSL of FTP carry no secret.
        if (mecanismo == QLatin1String("TLS") || mecanismo == QLatin1String("SSL"))
            return linha;
        emAuth = true;
        return QStringLiteral("AUTH ") + mecanismo + QStringLiteral(" ****");
    }
    if (emAuth)
        return QStringLiteral("****");
    return linha;
}

int CurlSessao::debug(CURL*, curl_infotype tipo, char* dados, size_t n, void* p)
{
    auto* eu = static_cast<CurlSessao*>(p);
    if (!eu->rastreio_)
        return 0;
    const bool saida = tipo == CURLINFO_HEADER_OUT;
    if (tipo != CURLINFO_TEXT && tipo != CURLINFO_HEADER_IN && !saida)
        return 0; // the data itself and TLS records are never traced
    // The buffer is not zero-terminated, so its length must be passed; one call can also bring
    // several lines.
    const QStringList linhas = QString::fromUtf8(dados, qsizetype(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString l : linhas) {
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        const QString prefixo = saida ? QStringLiteral("> ") : tipo == CURLINFO_HEADER_IN ? QStringLiteral("< ") : QStringLiteral("* ");
        eu->rastreio_(prefixo + eu->mascara(mascaraLinha(l, saida, eu->emAuth_)));
    }
    return 0;
}

ErroRede CurlSessao::erro(CURLcode code) const
{
    ErroRede e;
    if (code == CURLE_OK)
        return e;
    e.codigo = int(code);
    // libcurl does not fill the buffer for every failure, so its generic text for the code stands
    // in.
    e.detalhe = mascara(QString::fromUtf8(erroTexto_[0] ? erroTexto_ : curl_easy_strerror(code)));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        e.mensagem = u8("Servidor não encontrado.");
        e.naConexao = true;
        break;
    case CURLE_COULDNT_CONNECT:
        e.mensagem = u8("Não foi possível conectar ao servidor.");
        e.naConexao = true;
        break;
    case CURLE_OPERATION_TIMEDOUT: {
        e.mensagem = u8("O servidor não respondeu no tempo esperado.");
        double conectou = 0;
        // The connect time stays 0 while no connection was made, which separates an unreachable
        // host from one that connected and then fell silent.
        curl_easy_getinfo(h_, CURLINFO_CONNECT_TIME, &conectou);
        e.naConexao = conectou <= 0;
        break;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
        e.mensagem = u8("Não foi possível estabelecer a conexão segura com o servidor.");
        e.naConexao = true;
        break;
    case CURLE_SSL_CLIENTCERT:
        e.mensagem = u8("O servidor recusou o certificado digital apresentado.");
        e.naConexao = true;
        break;
    case CURLE_LOGIN_DENIED:
        e.mensagem = u8("O servidor recusou o usuário ou a senha.");
        e.naConexao = true;
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        e.mensagem = u8("Acesso negado pelo servidor ou pasta inexistente.");
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        e.mensagem = u8("Arquivo não encontrado no servidor.");
        break;
    case CURLE_FILESIZE_EXCEEDED:
        e.mensagem = u8("O arquivo recebido excede o tamanho permitido.");
        break;
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
        e.mensagem = u8("Não foi possível ler o arquivo local.");
        break;
    // libcurl also reports this code when a write callback takes fewer bytes than offered, so a
    // client that stops at a size limit must substitute CURLE_FILESIZE_EXCEEDED before calling
    // erro().
    case CURLE_WRITE_ERROR:
        e.mensagem = u8("Não foi possível gravar o arquivo recebido.");
        break;
    default:
        e.mensagem = u8("Falha na comunicação com o servidor.");
        break;
    }
    return e;
}

} // namespace nvx::net
