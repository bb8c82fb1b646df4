#include "platform/net/ftpclient.h"
#include "platform/base/utf8.h"
#include "platform/net/curlsessao.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace nvx::net {

namespace {

struct ArquivoRecebido {
    QSaveFile* arquivo;
    qint64 limite;
    qint64 recebido = 0;
    bool excedeu = false;
};

size_t gravaNoArquivo(char* dados, size_t, size_t n, void* p)
{
    auto* r = static_cast<ArquivoRecebido*>(p);
    r->recebido += qint64(n);
    if (r->recebido > r->limite) {
        r->excedeu = true;
        return 0; // stops the transfer as soon as the limit is passed
    }
    return r->arquivo->write(dados, qint64(n)) == qint64(n) ? n : 0;
}

size_t le(char* dados, size_t tamanho, size_t n, void* p)
{
    const qint64 lido = static_cast<QFile*>(p)->read(dados, qint64(tamanho * n));
    return lido < 0 ? CURL_READFUNC_ABORT : size_t(lido);
}

// A remote name goes into a URL or a command: no control characters in it.
bool nomeAceito(const QString& nome, ErroRede* erro)
{
    for (QChar c : nome)
        if (c.unicode() < 32 || c.unicode() == 127) {
            if (erro)
                erro->mensagem = u8("Nome de arquivo inválido.");
            return false;
        }
    return !nome.isEmpty();
}

QString segmento(const QString& s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// Before 8.1.0 libcurl does not start TLS on a data connection the server opened
// (active mode): after "PROT P" it sends the file in clear, and a server that
// protects its data channel refuses it ("522 SSL handshake failed").
bool ativoProtegido()
{
    return curl_version_info(CURLVERSION_NOW)->version_num >= 0x080100;
}

} // namespace

FtpClient::FtpClient() : s_(std::make_unique<CurlSessao>()) {}

FtpClient::~FtpClient() = default;

void FtpClient::setRastreio(std::function<void(const QString&)> r)
{
    rastreio_ = std::move(r);
    s_->setRastreio(rastreio_);
}

QString FtpClient::url(const QString& arquivo) const
{
    QString host = conta_.host;
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString u = QStringLiteral("ftp://") + host + QLatin1Char(':') + QString::number(conta_.porta) + QLatin1Char('/');
    // A leading "/" names a folder from the server's root: "%2F" keeps it in the path.
    if (pasta_.startsWith(QLatin1Char('/')))
        u += QStringLiteral("%2F");
    for (const QString& p : pasta_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        u += segmento(p) + QLatin1Char('/');
    return u + segmento(arquivo);
}

void FtpClient::prepara()
{
    s_->prepara(LimitesRede::daInstalacao());
    CURL* h = s_->h();
    s_->setSegredos({conta_.senha});
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, conta_.usuario.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, conta_.senha.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(h, CURLOPT_IPRESOLVE, conta_.ipv6 ? long(CURL_IPRESOLVE_V6) : long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(h, CURLOPT_FTPPORT, passivo_ ? nullptr : "-");
}

bool FtpClient::falha(int code, ErroRede* erro)
{
    if (code == CURLE_OK)
        return false;
    if (erro)
        *erro = s_->erro(CURLcode(code));
    return true;
}

bool FtpClient::conecta(const ContaFtp& conta, const QString& pasta, ErroRede* erro)
{
    desconecta();
    conta_ = conta;
    pasta_ = pasta;
    passivo_ = conta.passivo;
    if (!passivo_ && !ativoProtegido()) {
        // Active mode is kept only for a server without TLS: the login is first tried
        // with TLS required, and a server that takes it gets its files over passive
        // data connections, which this libcurl protects.
        prepara();
        curl_easy_setopt(s_->h(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(s_->h(), CURLOPT_URL, url(QString()).toUtf8().constData());
        curl_easy_setopt(s_->h(), CURLOPT_NOBODY, 1L);
        const CURLcode code = s_->executa();
        if (code != CURLE_USE_SSL_FAILED) {
            if (code == CURLE_OK && rastreio_)
                rastreio_(QStringLiteral("* TLS em uso: dados em modo passivo"));
            passivo_ = true;
            conectado_ = !falha(code, erro);
            return conectado_;
        }
    }
    prepara();
    // Logging in and entering the folder, without a transfer.
    curl_easy_setopt(s_->h(), CURLOPT_URL, url(QString()).toUtf8().constData());
    curl_easy_setopt(s_->h(), CURLOPT_NOBODY, 1L);
    conectado_ = !falha(s_->executa(), erro);
    return conectado_;
}

void FtpClient::desconecta()
{
    if (!conectado_)
        return;
    conectado_ = false;
    // A fresh handle closes the cached connection (QUIT is sent by libcurl).
    s_ = std::make_unique<CurlSessao>();
    s_->setRastreio(rastreio_);
}

bool FtpClient::pronto(const QString& remoto, ErroRede* erro) const
{
    if (!nomeAceito(remoto, erro))
        return false;
    if (!conectado_ && erro)
        erro->mensagem = u8("Não há conexão com o servidor FTP.");
    return conectado_;
}

bool FtpClient::baixa(const QString& remoto, const QString& local, qint64 limite, ErroRede* erro)
{
    if (!pronto(remoto, erro))
        return false;
    QSaveFile arquivo(local);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        if (erro)
            erro->mensagem = u8("Não foi possível gravar o arquivo ") + local;
        return false;
    }
    prepara();
    ArquivoRecebido r{&arquivo, limite < 0 ? LimitesRede::daInstalacao().limiteDownload : limite};
    CURL* h = s_->h();
    curl_easy_setopt(h, CURLOPT_URL, url(remoto).toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &gravaNoArquivo);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.limite));
    CURLcode code = s_->executa();
    if (r.excedeu)
        code = CURLE_FILESIZE_EXCEEDED;
    if (falha(code, erro)) {
        arquivo.cancelWriting();
        return false;
    }
    if (!arquivo.commit()) {
        if (erro)
            erro->mensagem = u8("Não foi possível gravar o arquivo ") + local;
        return false;
    }
    return true;
}

bool FtpClient::envia(const QString& local, const QString& remoto, bool acrescenta, ErroRede* erro)
{
    if (!pronto(remoto, erro))
        return false;
    QFile arquivo(local);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro)
            erro->mensagem = u8("Não foi possível ler o arquivo ") + local;
        return false;
    }
    prepara();
    CURL* h = s_->h();
    curl_easy_setopt(h, CURLOPT_URL, url(remoto).toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_APPEND, acrescenta ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &le);
    curl_easy_setopt(h, CURLOPT_READDATA, &arquivo);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(arquivo.size()));
    return !falha(s_->executa(), erro);
}

bool FtpClient::exclui(const QString& remoto, ErroRede* erro)
{
    if (!pronto(remoto, erro))
        return false;
    prepara();
    CURL* h = s_->h();
    curl_slist* cmds = curl_slist_append(nullptr, (QStringLiteral("DELE ") + remoto).toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_URL, url(QString()).toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_POSTQUOTE, cmds);
    const CURLcode code = s_->executa();
    curl_slist_free_all(cmds);
    return !falha(code, erro);
}

} // namespace nvx::net
