#pragma once
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// The writing of the users table US: a user included, changed or deleted by the
// rights screen, and a password changed by its owner. Each is one transaction, with
// the rules on who may do what checked on the values written.

// A change the rules refuse; what() is the message for the user (UTF-8).
class RecusaUsuario : public std::runtime_error {
public:
    explicit RecusaUsuario(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

struct Usuario {
    QString nome;
    QString filial;
    QString senha;         // empty: a changed user keeps the stored one
    QVariantMap direitos;  // right column -> bool; a missing or null value is not written
};

// Every column of the user's row, by upper-case column name; empty when there is none.
QVariantMap LeUsuario(db::Connection& conn, const QString& nome);

// `editor` is the logged-in user. Neither administrator nor support user, he may
// grant only rights he holds, and change or delete only users who are not
// administrators and whose rights lie within his own. Nobody but the support user
// changes the support user, and nobody deletes him.
void IncluiUsuario(db::Connection& conn, const Usuario& u, const QString& editor);
// `lido` is the row as read when the change began: when another workstation has
// saved the user since, nothing is written.
void AlteraUsuario(db::Connection& conn, const Usuario& u, const QVariantMap& lido, const QString& editor);
void ExcluiUsuario(db::Connection& conn, const QString& nome, const QString& editor);

// The user's own password: `atual` must match when the row holds one.
void TrocaSenha(db::Connection& conn, const QString& nome, const QString& atual, const QString& nova);

} // namespace nvx::core
