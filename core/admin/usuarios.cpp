/*
 * Writes the users table: insert, update, delete and password change, each in its own transaction
 * whose commit is the last step. A broken rule leaves by throwing RecusaUsuario before that commit
 * is reached. The rules on rights compare rows read through LeUsuario inside the same transaction
 * as the write. One checked list of right columns serves both these comparisons and the building
 * of the statements, so the rights compared and the rights written cannot drift apart.
 */
#include "core/admin/usuarios.h"

#include "core/admin/direitos.h"
#include "core/admin/direitosusuario.h"
#include "core/principal/senhas.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace nvx::core {

namespace {

const QString kSomenteAdmin = QStringLiteral("Somente um administrador pode alterar este usuário.");
const QString kSemDireito = QStringLiteral("Você não pode conceder direitos que não possui.");

// The right columns, each checked to be a plain identifier before it enters a
// statement.
const QStringList& colunas()
{
    // Column names cannot be bound as parameters, so they are joined into the SQL text; the check
    // runs once, on first use, and throws before any statement is built.
    static const QStringList c = [] {
        static const QRegularExpression ident(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
        QStringList r;
        for (const QString& col : colunasDeDireito()) {
            if (!ident.match(col).hasMatch())
                throw std::logic_error("coluna de direito inválida");
            r << col;
        }
        return r;
    }();
    return c;
}

bool verdadeiro(const QVariant& v)
{
    // A null or blank right counts as not held, both for the editor and for the target.
    return !db::Field::isBlank(v) && db::Field::toBool(v);
}

bool privilegiado(const QVariantMap& editor, const QString& nome)
{
    // The support user passes by name alone, whatever his row holds.
    return EhUsuarioSuporte(nome) || verdadeiro(editor.value(QStringLiteral("ADMIN")));
}

// The rights that `direitos` holds and `editor` lacks.
bool excede(const QVariantMap& direitos, const QVariantMap& editor)
{
    for (const QString& c : colunas()) {
        if (verdadeiro(direitos.value(c)) && !verdadeiro(editor.value(c)))
            return true;
    }
    return false;
}

// The rules on the values written: the target as stored (empty for a new user)
// and the rights it will have.
void confereEditor(db::Connection& conn, const QString& editor, const QVariantMap& alvo,
                   const QVariantMap* novos)
{
    // An editor without a row yields an empty map, so he holds no right at all.
    const QVariantMap quem = LeUsuario(conn, editor);
    if (privilegiado(quem, editor))
        return;
    // Judged on the stored row, so a stronger user cannot be brought within reach by sending
    // weaker rights for him.
    if (!alvo.isEmpty() && (verdadeiro(alvo.value(QStringLiteral("ADMIN"))) || excede(alvo, quem)))
        throw RecusaUsuario(kSomenteAdmin);
    // Null on a deletion, which grants nothing.
    if (novos && excede(*novos, quem))
        throw RecusaUsuario(kSemDireito);
}

QString selectUsuario(db::Connection& conn)
{
    QString sql = QStringLiteral("select * from US where NOME = :NOME");
    // Locks the row until the transaction ends; otherwise two stations could both compare against
    // the same old row and the later write would win.
    if (conn.backend() == db::Backend::PostgreSQL)
        sql += QStringLiteral(" for update");
    return sql;
}

} // namespace

QVariantMap LeUsuario(db::Connection& conn, const QString& nome)
{
    db::Query q(&conn);
    q.setSql(selectUsuario(conn));
    q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    QVariantMap r;
    if (q.isEmpty())
        return r;
    // Upper-case keys let the lookups by right column, ADMIN and SENHA work whatever case the
    // engine reports.
    for (int i = 0; i < q.fieldCount(); ++i)
        r.insert(q.field(i).name().toUpper(), q.field(i).value());
    return r;
}

void IncluiUsuario(db::Connection& conn, const Usuario& u, const QString& editor)
{
    db::Transaction t(conn);
    confereEditor(conn, editor, {}, &u.direitos);
    QString cols = QStringLiteral("NOME, SENHA, FILIAL");
    QString marcas = QStringLiteral("?, ?, ?");
    QVariantList valores{u.nome, GeraHashSenha(u.senha), u.filial};
    // Names, markers and values grow in step: one filled right makes four of each. A right given
    // as false is written, while a blank one is left out and takes the column's default.
    for (const QString& c : colunas()) {
        const QVariant v = u.direitos.value(c);
        if (db::Field::isBlank(v))
            continue;
        cols += QStringLiteral(", ") + c;
        marcas += QStringLiteral(", ?");
        valores << db::Field::toBool(v);
    }
    conn.exec(QStringLiteral("insert into US (") + cols + QStringLiteral(") values (") + marcas + QLatin1Char(')'),
              valores);
    t.commit();
}

void AlteraUsuario(db::Connection& conn, const Usuario& u, const QVariantMap& lido, const QString& editor)
{
    if (EhUsuarioSuporte(u.nome) && !EhUsuarioSuporte(editor))
        throw RecusaUsuario(QStringLiteral("Não é possível alterar este usuário"));
    db::Transaction t(conn);
    const QVariantMap agora = LeUsuario(conn, u.nome);
    // What another workstation saved since the change began is not overwritten.
    bool mudou = agora.isEmpty();
    // Only the columns present in the row first read are compared. The password and branch count
    // too, so a password changed meanwhile also stops the update; a row that has vanished counts
    // as changed.
    for (const QString& c : colunas() + QStringList{QStringLiteral("SENHA"), QStringLiteral("FILIAL")}) {
        if (lido.contains(c) && agora.value(c) != lido.value(c))
            mudou = true;
    }
    if (mudou)
        throw RecusaUsuario(QStringLiteral("Este usuário foi alterado em outra estação depois que a alteração "
                                           "começou.\rCancele e altere-o novamente."));
    // Runs after the comparison, on the row just read, so the rules see the target's current
    // rights.
    confereEditor(conn, editor, agora, &u.direitos);
    QString sets = QStringLiteral("FILIAL = ?");
    QVariantList valores{u.filial};
    // An empty password leaves SENHA out of the statement.
    if (!u.senha.isEmpty()) {
        sets += QStringLiteral(", SENHA = ?");
        valores << GeraHashSenha(u.senha);
    }
    for (const QString& c : colunas()) {
        const QVariant v = u.direitos.value(c);
        if (db::Field::isBlank(v))
            continue;
        sets += QStringLiteral(", ") + c + QStringLiteral(" = ?");
        valores << db::Field::toBool(v);
    }
    // The name goes last because its marker, in the where clause, follows those of the set list.
    valores << u.nome;
    conn.exec(QStringLiteral("update US set ") + sets + QStringLiteral(" where NOME = ?"), valores);
    t.commit();
}

void ExcluiUsuario(db::Connection& conn, const QString& nome, const QString& editor)
{
    if (EhUsuarioSuporte(nome))
        throw RecusaUsuario(QStringLiteral("Não é possível excluir este usuário"));
    db::Transaction t(conn);
    // A name without a row gives an empty target, which passes the rules, and the delete then
    // touches nothing.
    confereEditor(conn, editor, LeUsuario(conn, nome), nullptr);
    conn.exec(QStringLiteral("delete from US where NOME = ?"), {nome});
    t.commit();
}

void TrocaSenha(db::Connection& conn, const QString& nome, const QString& atual, const QString& nova)
{
    db::Transaction t(conn);
    const QVariantMap row = LeUsuario(conn, nome);
    if (row.isEmpty())
        throw RecusaUsuario(QStringLiteral("Usuário não encontrado."));
    const QString hash = row.value(QStringLiteral("SENHA")).toString();
    // With no stored password, as on a first login, the current one is not asked for.
    if (!hash.isEmpty() && !ConfereSenha(atual, hash))
        throw RecusaUsuario(QStringLiteral("Senha atual incorreta."));
    // Only over the password read: another workstation may have set one meanwhile
    // (two first logins of the support user at once).
    if (conn.exec(QStringLiteral("update US set SENHA = ? where NOME = ? and coalesce(SENHA, '') = coalesce(?, '')"),
                  {GeraHashSenha(nova), nome, hash})
        == 0)
        throw RecusaUsuario(QStringLiteral("A senha foi alterada em outra estação. Tente novamente."));
    t.commit();
}

} // namespace nvx::core
