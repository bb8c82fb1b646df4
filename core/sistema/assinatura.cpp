/*
 * Signs files and checks their signatures with libsodium, over one layout of name and bytes that
 * both sides build through conteudoAssinado. Checking goes from the configured public keys to the
 * ".sig" file, then to the file itself, and hands out the bytes only after a key matches. Signing
 * needs a secret key file such as GeraChaves writes, and the matching public key must be in the
 * setting before a check can succeed. The entry points that call libsodium's signing functions
 * start the library through inicia first.
 */
#include "core/sistema/assinatura.h"
#include "platform/base/arquivochave.h"
#include "platform/base/falha.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nvx::core {

namespace {

bool inicia()
{
    // sodium_init answers 0 the first time, 1 when already started and -1 on failure; the static
    // keeps the first result for the whole run.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// What is signed: the published name, a zero byte, the file's bytes.
QByteArray conteudoAssinado(const QString& arquivo, const QString& nomePublicado, const QByteArray& bytes)
{
    const QString nome = nomePublicado.isEmpty() ? QFileInfo(arquivo).fileName() : nomePublicado;
    QByteArray dados = nome.toUtf8();
    // The zero byte marks where the name ends: without it, name "ab" with bytes "c" and name "a"
    // with bytes "bc" would sign the same data.
    dados.append('\0');
    dados.append(bytes);
    return dados;
}

bool leArquivo(const QString& arquivo, QByteArray& bytes, QString* erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(erro, u8("Não foi possível ler o arquivo ") + arquivo);
    bytes = f.readAll();
    return true;
}

std::function<void(const QString&)>& aposVerificacao()
{
    static std::function<void(const QString&)> f;
    return f;
}

// The secret key file, base64 text, readable by its owner only.
bool leChaveSecreta(const QString& arquivo, QByteArray& chave, QString* erro)
{
    QByteArray texto;
    if (!LeArquivoChave(arquivo, 4096, texto, erro))
        return false;
    chave = QByteArray::fromBase64(texto.trimmed());
    // The text is wiped before the length check, so it is cleared on the failing path too.
    sodium_memzero(texto.data(), size_t(texto.size()));
    // fromBase64 skips characters it does not know instead of failing, so the decoded length is
    // what shows a damaged key.
    if (chave.size() != int(crypto_sign_SECRETKEYBYTES))
        return falha(erro, u8("Arquivo de chave inválido: ") + arquivo);
    return true;
}

} // namespace

QList<QByteArray> ChavesPublicas()
{
    QList<QByteArray> chaves;
    const QString texto = installSettings().value(QStringLiteral("Atualizacao/ChavePublica"));
    for (const QString& parte : texto.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts)) {
        const QByteArray chave = QByteArray::fromBase64(parte.toLatin1());
        // An entry of the wrong length is dropped without an error, so the remaining keys still
        // work; if none remains, LeArquivoAssinado refuses the file.
        if (chave.size() == int(crypto_sign_PUBLICKEYBYTES))
            chaves << chave;
    }
    return chaves;
}

bool VerificaAssinatura(const QString& arquivo, const QString& nomePublicado, QString* erro)
{
    QByteArray conteudo;
    return LeArquivoAssinado(arquivo, conteudo, nomePublicado, erro);
}

bool LeArquivoAssinado(const QString& arquivo, QByteArray& conteudo, const QString& nomePublicado, QString* erro)
{
    // Cleared before the first check, so a buffer the caller reuses does not keep old content
    // after a failure.
    conteudo.clear();
    if (!inicia())
        return falha(erro, u8("Biblioteca de assinaturas indisponível."));
    const QList<QByteArray> chaves = ChavesPublicas();
    if (chaves.isEmpty())
        return falha(erro, u8("Chave pública de atualização não configurada (Atualizacao/ChavePublica)."));
    QFile sig(arquivo + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::ReadOnly))
        return falha(erro, u8("Assinatura não encontrada: ") + sig.fileName());
    // One byte more than a signature is asked for: a 65-byte file then fails the size test instead
    // of passing as its first 64 bytes.
    const QByteArray assinatura = sig.read(crypto_sign_BYTES + 1);
    if (assinatura.size() != int(crypto_sign_BYTES))
        return falha(erro, u8("Assinatura inválida: ") + sig.fileName());
    QByteArray bytes;
    if (!leArquivo(arquivo, bytes, erro))
        return false;
    const QByteArray dados = conteudoAssinado(arquivo, nomePublicado, bytes);
    // One matching key is enough, so files signed with an old and a new key can both be accepted
    // while the setting lists the two.
    for (const QByteArray& chave : chaves) {
        if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                        reinterpret_cast<const unsigned char*>(dados.constData()),
                                        quint64(dados.size()), reinterpret_cast<const unsigned char*>(chave.constData()))
            == 0) {
            // The content is handed over before the hook runs, so what the hook does to the file
            // on disk cannot change it.
            conteudo = bytes;
            if (aposVerificacao())
                aposVerificacao()(arquivo);
            return true;
        }
    }
    return falha(erro, u8("A assinatura não confere: ") + arquivo);
}

void AposVerificacao(std::function<void(const QString&)> verificado)
{
    aposVerificacao() = std::move(verificado);
}

QString GeraChaves(const QString& arquivoSecreto, QString* erro)
{
    if (!inicia()) {
        falha(erro, u8("Biblioteca de assinaturas indisponível."));
        return {};
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray texto = QByteArray(reinterpret_cast<const char*>(sk), sizeof sk).toBase64() + '\n';
    sodium_memzero(sk, sizeof sk);
    const QByteArray nome = QFile::encodeName(arquivoSecreto);
    // O_EXCL makes the creation itself fail when the path exists, with no gap between a test and
    // the opening, and mode 0600 applies from the moment the file is created.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        falha(erro, u8("Não foi possível criar o arquivo de chave ") + arquivoSecreto
                        + u8(" (já existe ou a pasta não permite)."));
        return {};
    }
    const bool ok = ::write(fd, texto.constData(), size_t(texto.size())) == ssize_t(texto.size());
    ::close(fd);
    // A short write counts as a failure. The partial file is removed, since O_EXCL would otherwise
    // refuse the next attempt.
    if (!ok) {
        ::unlink(nome.constData());
        falha(erro, u8("Não foi possível gravar o arquivo de chave ") + arquivoSecreto);
        return {};
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
}

bool AssinaArquivo(const QString& arquivoSecreto, const QString& arquivo, const QString& nomePublicado, QString* erro)
{
    if (!inicia())
        return falha(erro, u8("Biblioteca de assinaturas indisponível."));
    QByteArray chave;
    if (!leChaveSecreta(arquivoSecreto, chave, erro))
        return false;
    QByteArray bytes;
    if (!leArquivo(arquivo, bytes, erro))
        return false;
    const QByteArray dados = conteudoAssinado(arquivo, nomePublicado, bytes);
    unsigned char assinatura[crypto_sign_BYTES];
    // The length output is passed as null because a detached signature has the fixed size
    // crypto_sign_BYTES.
    crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char*>(dados.constData()),
                         quint64(dados.size()), reinterpret_cast<const unsigned char*>(chave.constData()));
    // The key is not needed past this point, so it is wiped before the signature file is opened.
    sodium_memzero(chave.data(), size_t(chave.size()));
    QFile sig(arquivo + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || sig.write(reinterpret_cast<const char*>(assinatura), sizeof assinatura) != qint64(sizeof assinatura))
        return falha(erro, u8("Não foi possível gravar ") + sig.fileName());
    return true;
}

} // namespace nvx::core
