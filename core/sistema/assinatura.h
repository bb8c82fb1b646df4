#pragma once
// The publisher's signature of every file taken from the update server: detached Ed25519 in "<file>.sig".
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::core {

// A published file is signed over its published name, a zero byte and its bytes, so
// that a signed file cannot be served under another name. The signature (64 bytes)
// lies beside it in the file of the same name plus ".sig". The public keys that the
// installation trusts are the installation setting "Atualizacao/ChavePublica": one
// or more base64 keys separated by "," or blanks; the program holds none of its own.

// True when `arquivo` + ".sig" is a signature of `arquivo` under one of the trusted
// keys, the name signed being `nomePublicado` (the file's own name when empty).
// False, with the reason, when a key is missing or invalid, the signature is absent
// or it does not match.
bool VerificaAssinatura(const QString& arquivo, const QString& nomePublicado = QString(), QString* erro = nullptr);

// Reads `arquivo` into memory once and verifies the signature on those bytes, which
// it answers in `conteudo`: the caller reads, runs or unpacks them and never the file
// again, so that a file swapped after the check is not the one used. False (and
// `conteudo` empty) as VerificaAssinatura.
bool LeArquivoAssinado(const QString& arquivo, QByteArray& conteudo, const QString& nomePublicado = QString(),
                       QString* erro = nullptr);

// For the tests: called with the file's name once its bytes are verified, where
// another program could swap the file. Cleared with an empty function.
void AposVerificacao(std::function<void(const QString&)> verificado);

// The trusted public keys of the setting; empty when none is valid.
QList<QByteArray> ChavesPublicas();

// The publisher's side (the installation tool and the tests). A new key pair: the
// secret key written base64 into `arquivoSecreto` with owner-only access (refusing
// to replace a file), the public key answered in base64; empty after a failure.
QString GeraChaves(const QString& arquivoSecreto, QString* erro = nullptr);
// Writes `arquivo` + ".sig" with the secret key of `arquivoSecreto`, signing
// `nomePublicado` (the file's own name when empty).
bool AssinaArquivo(const QString& arquivoSecreto, const QString& arquivo, const QString& nomePublicado = QString(),
                   QString* erro = nullptr);

} // namespace nvx::core
