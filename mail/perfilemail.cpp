/*
 * Saves a user's e-mail settings in their US row and opens a stored password again. Both
 * directions go through Segredo, so the column receives only what protege returned.
 */
#include "mail/perfilemail.h"

#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace nvx::mail {

QString SenhaIlegivel()
{
    return u8("A senha do e-mail não pode ser lida nesta estação");
}

void GravaPerfilEmail(db::Connection& conn, const QString& usuario, const PerfilEmail& p, const QString& senhaNova)
{
    QString selada;
    // Sealing comes before the transaction opens, so a failure here leaves the database untouched.
    if (!senhaNova.isEmpty()) {
        QString erro;
        selada = Segredo::protege(senhaNova, &erro);
        if (selada.isEmpty())
            throw std::runtime_error(QString(u8("A senha do e-mail não pode ser gravada nesta estação.\r") + erro)
                                         .toStdString());
    }
    QString sql = QStringLiteral("update US set EMAIL = ?, NOME_EMAIL = ?, CARGO_EMAIL = ?, TEL_EMAIL = ?, "
                                 "SERVPOP = ?, USERID = ?, SERVSMTP = ?, PORTASMTP = ?, SSL = ?");
    // Bound by position: this order must follow the columns above, with the optional password next
    // and the user's name last.
    QVariantList valores{p.email.trimmed().toLower(), p.nome.trimmed(), p.cargo.trimmed(), p.tel.trimmed(),
                         p.servPop.trimmed(), p.userId.trimmed(), p.servSmtp.trimmed(), p.porta, p.ssl};
    if (!selada.isEmpty()) {
        sql += QStringLiteral(", SENHAEMAIL = ?");
        valores << selada;
    }
    sql += QStringLiteral(" where NOME = ?");
    valores << usuario;
    db::Transaction t(conn);
    // Any count other than one row throws before the commit.
    if (conn.exec(sql, valores) != 1)
        throw std::runtime_error(u8("Usuário não encontrado.").toStdString());
    t.commit();
}

bool SenhaEmail(const QString& guardada, QString& clara)
{
    // Emptied first, so a caller reusing the string does not carry an earlier password into this
    // call.
    clara.clear();
    return Segredo::revela(guardada, clara);
}

} // namespace nvx::mail
