#pragma once
// The one way a stored password column is protected and revealed (libsodium secretbox, key in an owner-only file).
#include <QString>

namespace nvx {

// The stored form is "nvs1:" followed by the base64 of nonce and sealed box; a
// value without that mark is a legacy one stored in clear, revealed as it is.
// The key is 32 random bytes in a file that only its owner (the program's user or
// root) may read, checked and read through one open descriptor, named by the
// installation setting "Segredo/ArquivoChave" (by default "nvx.key" in the program
// folder): never in the program, never in the database.
class Segredo {
public:
    static constexpr const char* marca = "nvs1:";

    // The protected form of `claro`; empty (with the reason) when the key is missing
    // or unsafe. An empty text stays empty.
    static QString protege(const QString& claro, QString* erro = nullptr);
    // The clear text of a stored value; false (with the reason) when it is marked
    // but cannot be opened with the installation's key.
    static bool revela(const QString& guardado, QString& claro, QString* erro = nullptr);
    static bool protegido(const QString& guardado);

    static QString arquivoChave();
    // Writes a new random key readable by its owner only; refuses to replace one.
    static bool criaChave(const QString& arquivo, QString* erro = nullptr);
};

} // namespace nvx
