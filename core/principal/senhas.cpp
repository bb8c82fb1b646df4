/*
 * Hashes and checks user passwords with libsodium. Both directions pass the text through
 * SenhaBytes, so it gets the same upper-casing and encoding whether it is stored or compared. The
 * library is initialised on first need, before either hashing call.
 */
#include "core/principal/senhas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <sodium.h>

#include <stdexcept>

namespace nvx::core {

namespace {

void iniciaSodium()
{
    // The static runs sodium_init once; it answers 1 when already initialised, which is also
    // success, hence the test for >= 0.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto)
        throw std::runtime_error("libsodium não pôde ser iniciada");
}

// The password as the hash sees it; wiped from memory when it goes out of scope.
class SenhaBytes {
public:
    explicit SenhaBytes(const QString& senha) : bytes_(senha.toUpper().toUtf8()) {}
    // Copying is disabled so that no second object shares the buffer; data() would then detach and
    // wipe only its own copy.
    ~SenhaBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    SenhaBytes(const SenhaBytes&) = delete;
    SenhaBytes& operator=(const SenhaBytes&) = delete;

    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

} // namespace

QString GeraHashSenha(const QString& senha)
{
    iniciaSodium();
    const SenhaBytes bytes(senha);
    char hash[crypto_pwhash_STRBYTES];
    // The result is NUL-terminated text holding its own salt and limits, which is why ConfereSenha
    // needs no parameters.
    if (crypto_pwhash_str_alg(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("não foi possível gerar o hash da senha");
    return QString::fromLatin1(hash);
}

bool ConfereSenha(const QString& senha, const QString& hash)
{
    if (hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    // The library reads a NUL-terminated text of at most crypto_pwhash_STRBYTES.
    if (stored.size() >= int(crypto_pwhash_STRBYTES) || stored.contains('\0'))
        return false;
    iniciaSodium();
    const SenhaBytes bytes(senha);
    // The limits used come from the stored text, so hashes made under other limits still verify.
    return crypto_pwhash_str_verify(stored.constData(), bytes.data(), bytes.size()) == 0;
}

bool SenhaDoUsuarioLogado(const QString& senha)
{
    const QString usuario = principal().vUsuario.trimmed();
    if (usuario.isEmpty() || !DM)
        return false;
    const QString hash =
        DM->connection().scalar(QStringLiteral("select senha from us where nome=?"), {usuario}).toString().trimmed();
    return ConfereSenha(senha, hash);
}

} // namespace nvx::core
