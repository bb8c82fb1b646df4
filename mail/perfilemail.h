#pragma once
// The user's own e-mail account in US: written by its key, the password sealed, and
// read back by the mail sender through one routine.
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::mail {

// The e-mail columns of one user's row.
struct PerfilEmail {
    QString email, nome, cargo, tel, servPop, userId, servSmtp;
    int porta = 0;
    bool ssl = false;
};

// The text shown when the stored password cannot be opened on this workstation
// (no key file, another installation's key, a key file others can read).
QString SenhaIlegivel();

// Writes the profile into the user's row, only its e-mail columns, in one statement
// by key. `senhaNova` empty keeps the stored password; otherwise it is sealed with
// the installation's key first. Raises (with the message for the user) when the
// password cannot be sealed or the user has no row; nothing is written then.
void GravaPerfilEmail(db::Connection& conn, const QString& usuario, const PerfilEmail& perfil,
                      const QString& senhaNova);

// The clear password of a stored e-mail password column (the user's or the
// company's); false when it is sealed and cannot be opened here.
bool SenhaEmail(const QString& guardada, QString& clara);

} // namespace nvx::mail
