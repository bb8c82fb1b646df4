/*
 * Seals passwords for storage with libsodium's secretbox and opens them again. Sealing and opening
 * each load the key from its file for that one call, into a structure that wipes itself. The bytes
 * are laid out as nonce, then box with its authentication tag, and are written as base64 after the
 * mark. A key file, such as criaChave writes, must exist before anything is sealed or a marked
 * value opened; an unmarked value needs neither key nor library.
 */
#include "platform/base/segredo.h"
#include "platform/base/arquivochave.h"
#include "platform/base/falha.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/utf8.h"

#include <QByteArray>
#include <QFile>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nvx {

namespace {

bool inicia()
{
    // sodium_init answers 1 when the library was already initialised, so only a negative result is
    // a failure. The static keeps the outcome of the single call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The key, wiped from memory when it goes out of scope.
struct Chave {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    ~Chave() { sodium_memzero(bytes, sizeof bytes); }
};

bool leChave(Chave& chave, QString* erro)
{
    const QString arquivo = Segredo::arquivoChave();
    QByteArray bytes;
    // The limit is the exact key size: a longer file is refused in this call, a shorter one by the
    // size test below.
    if (!LeArquivoChave(arquivo, qsizetype(sizeof chave.bytes), bytes, erro))
        return false;
    const bool ok = bytes.size() == qsizetype(sizeof chave.bytes);
    if (ok)
        memcpy(chave.bytes, bytes.constData(), sizeof chave.bytes);
    // This is a second copy of the key, outside Chave, so it is wiped whether or not its size was
    // right.
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok || falha(erro, u8("Arquivo de chave inválido: ") + arquivo);
}

} // namespace

QString Segredo::arquivoChave()
{
    const QString s = installSettings().value(QStringLiteral("Segredo/ArquivoChave"));
    return s.isEmpty() ? programFolder() + QStringLiteral("nvx.key") : s;
}

bool Segredo::protegido(const QString& guardado)
{
    return guardado.startsWith(QLatin1String(marca));
}

bool Segredo::criaChave(const QString& arquivo, QString* erro)
{
    if (!inicia())
        return falha(erro, u8("Biblioteca de criptografia indisponível."));
    Chave chave;
    crypto_secretbox_keygen(chave.bytes);
    // O_EXCL makes the open fail when the name exists: replacing a key would leave the values
    // sealed with it impossible to open. The mode given at creation meets the check in
    // LeArquivoChave from the start.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return falha(erro, u8("Não foi possível criar o arquivo de chave ") + arquivo);
    const bool ok = ::write(fd, chave.bytes, sizeof chave.bytes) == ssize_t(sizeof chave.bytes);
    ::close(fd);
    if (!ok) {
        // A partial file left behind would block the next attempt through O_EXCL and be refused by
        // leChave.
        QFile::remove(arquivo);
        return falha(erro, u8("Não foi possível gravar o arquivo de chave ") + arquivo);
    }
    return true;
}

QString Segredo::protege(const QString& claro, QString* erro)
{
    // Answered before the key is touched, so an empty password needs no key file. An empty result
    // for a text that was not empty means failure.
    if (claro.isEmpty())
        return QString();
    Chave chave;
    if (!inicia() || !leChave(chave, erro))
        return QString();
    const QByteArray texto = claro.toUtf8();
    // A text of 10 bytes takes 24 + 16 + 10 = 50 bytes here.
    QByteArray saida(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + texto.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(saida.data());
    // A nonce must not repeat under one key. The same password sealed twice therefore gives
    // different texts, and stored values cannot be compared for equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(texto.constData()),
                          quint64(texto.size()), nonce, chave.bytes);
    return QLatin1String(marca) + QString::fromLatin1(saida.toBase64());
}

bool Segredo::revela(const QString& guardado, QString& claro, QString* erro)
{
    if (!protegido(guardado)) {
        claro = guardado;
        return true;
    }
    const QByteArray caixa = QByteArray::fromBase64(guardado.mid(int(strlen(marca))).toLatin1());
    // Anything shorter cannot hold nonce and tag, and the size computed for texto below would be
    // negative.
    if (caixa.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return falha(erro, u8("Senha protegida danificada."));
    Chave chave;
    if (!inicia() || !leChave(chave, erro))
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(caixa.constData());
    QByteArray texto(caixa.size() - qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // The tag is verified first, so a wrong key and an altered box fail alike, with claro left as
    // it was.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(texto.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(caixa.size()) - crypto_secretbox_NONCEBYTES, nonce, chave.bytes)
        != 0)
        return falha(erro, u8("A senha protegida não confere com a chave desta instalação."));
    claro = QString::fromUtf8(texto);
    sodium_memzero(texto.data(), size_t(texto.size()));
    return true;
}

} // namespace nvx
