#pragma once
#include <QString>

// User passwords are kept only as salted hashes (Argon2id, libsodium's interactive
// limits): the text in US.SENHA carries the algorithm, its limits, the random salt
// and the hash, so that a password can be checked without any other data.
//
// Passwords are upper-cased before hashing and checking, as every password field of
// the program upper-cases what is typed: a password set in any screen, or through a
// prompt that does not upper-case, always matches the one typed at login.
namespace nvx::core {

// The salted hash of the password, for US.SENHA. A fresh salt each time, so two
// calls never give the same text. Throws std::runtime_error when the library cannot
// hash (not enough memory): a password is never stored in any other form.
QString GeraHashSenha(const QString& senha);

// True when the password matches the stored hash; false for an empty or malformed
// hash.
bool ConfereSenha(const QString& senha, const QString& hash);

// True when the typed text is the password of the logged-in user (upper-cased as at
// login); false for a user without a row or without a password.
bool SenhaDoUsuarioLogado(const QString& senha);

} // namespace nvx::core
