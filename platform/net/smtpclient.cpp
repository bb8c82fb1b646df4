/*
 * Sends one message through libcurl. envia() builds the MIME text first, so a refused message
 * never opens a connection, then makes one attempt, or two when the server turns out to offer no
 * STARTTLS. Each attempt sets up its own session from the installation's limits, and the error of
 * the last one is what the caller gets.
 */
#include "platform/net/smtpclient.h"
#include "platform/base/utf8.h"
#include "platform/net/curlsessao.h"
#include "platform/net/mensagemmime.h"

namespace nvx::net {

bool SmtpClient::envia(const ContaSmtp& conta, const MensagemMime& mensagem, ErroRede* erro)
{
    QString motivo;
    const QByteArray dados = mensagem.texto(&motivo);
    if (dados.isEmpty()) {
        if (erro)
            *erro = ErroRede{motivo, QString(), false};
        return false;
    }
    if (conta.host.trimmed().isEmpty()) {
        if (erro)
            *erro = ErroRede{u8("Servidor de e-mail não configurado."), QString(), true};
        return false;
    }
    QString host = conta.host.trimmed();
    // A bare IPv6 address needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]:587".
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const int porta = conta.porta > 0 ? conta.porta : conta.tlsImplicito ? 465 : 587;
    const QString url = (conta.tlsImplicito ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host
                        + QLatin1Char(':') + QString::number(porta);
    // libcurl keeps only the pointer to this list, so it must outlive both attempts and be freed
    // on each way out. Hidden recipients reach the server through it alone.
    curl_slist* rcpt = nullptr;
    for (const QString& d : mensagem.destinatarios())
        rcpt = curl_slist_append(rcpt, (QLatin1Char('<') + d + QLatin1Char('>')).toUtf8().constData());

    // Without implicit TLS, STARTTLS is demanded first: a server that offers it and
    // then fails it ends the call there, before any login. Only a server whose
    // greeting offers no STARTTLS at all is spoken to again, in clear.
    for (const long tls : {long(CURLUSESSL_ALL), long(CURLUSESSL_NONE)}) {
        CurlSessao s;
        s.setRastreio(rastreio_);
        s.setSegredos({conta.senha});
        s.prepara(LimitesRede::daInstalacao());
        CURL* h = s.h();
        curl_easy_setopt(h, CURLOPT_URL, url.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        if (!conta.tlsImplicito)
            curl_easy_setopt(h, CURLOPT_USE_SSL, tls);
        if (!conta.usuario.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_USERNAME, conta.usuario.toUtf8().constData());
            curl_easy_setopt(h, CURLOPT_PASSWORD, conta.senha.toUtf8().constData());
            curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        }
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, (QLatin1Char('<') + mensagem.remetente + QLatin1Char('>')).toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        s.enviaDados(dados);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(dados.size()));
        const CURLcode code = s.executa();
        if (code == CURLE_OK) {
            curl_slist_free_all(rcpt);
            return true;
        }
        const ErroRede e = s.erro(code);
        // The same code also reports a STARTTLS that was offered and failed, so only the library's
        // text tells the two apart. If that wording changed, the second attempt would no longer
        // happen.
        const bool semStartTls = code == CURLE_USE_SSL_FAILED && e.detalhe.startsWith(QLatin1String("STARTTLS not supported"));
        // The second pass always ends here when it fails, so `erro` is filled; with implicit TLS
        // the first one does.
        if (conta.tlsImplicito || !semStartTls || tls == long(CURLUSESSL_NONE)) {
            curl_slist_free_all(rcpt);
            if (erro)
                *erro = e;
            return false;
        }
    }
    curl_slist_free_all(rcpt);
    return false;
}

} // namespace nvx::net
