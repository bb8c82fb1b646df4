/*
 * Sets up a PostgreSQL login meant for reading and keeps its table rights up to date.
 * CriaLoginConsulta makes a random password, seals it, creates or resets the role in one
 * transaction, and then calls ConcedeLeituraConsulta, which can also run alone and grants table by
 * table. The order matters: sealing comes before any change on the server, and the grants come
 * after the role is committed. Both functions leave other database engines alone.
 */
#include "core/sistema/loginconsulta.h"

#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/db/enginenative.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>

namespace nvx::core {

namespace {

// The functions whose EXECUTE is taken from PUBLIC, as a condition on pg_proc p.
const char* const kFuncoesVedadas =
    "(p.proname IN ('pg_read_file', 'pg_read_binary_file', 'pg_ls_dir', 'pg_stat_file', 'lo_import', "
    "'lo_export', 'pg_reload_conf', 'pg_terminate_backend', 'pg_cancel_backend') "
    "OR p.proname LIKE 'query\\_to\\_xml%' OR p.proname LIKE 'cursor\\_to\\_xml%' "
    "OR p.proname LIKE 'table\\_to\\_xml%' OR p.proname LIKE 'database\\_to\\_xml%' "
    "OR p.proname LIKE 'schema\\_to\\_xml%' OR p.proname LIKE 'dblink%')";

QString senhaAleatoria()
{
    // Six 32-bit numbers are 24 bytes, which become 32 base64 characters with no padding; the URL
    // alphabet keeps quotes, "+" and "/" out of the password.
    quint32 bytes[6];
    QRandomGenerator::system()->fillRange(bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool existePapel(db::Connection& conn)
{
    // The name is bound from PapelConsulta here, but the statements below spell out nvx_consulta,
    // so a new name has to be put in both places.
    return conn.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"),
                       {QLatin1String(PapelConsulta)})
               .toInt()
        > 0;
}

} // namespace

void ConcedeLeituraConsulta(db::Connection& conn)
{
    // Granting to a role that does not exist is an error in PostgreSQL, so an installation without
    // this login stops here.
    if (conn.backend() != db::Backend::PostgreSQL || !existePapel(conn))
        return;
    // Runs at every start of the schema update: the catalogue changes only where a
    // grant is missing or a closed table is open to the login or PUBLIC, so a start
    // takes no lock on tables that other workstations are using.
    db::Transaction t(conn);
    // In aclexplode a grantee of 0 stands for PUBLIC. A table with a null relacl yields no rows
    // and so counts as closed, which fits PostgreSQL's default of giving PUBLIC nothing on tables.
    // lower(relname) matches the three names however the table was created, and the kinds 'r' and
    // 'p' are ordinary and partitioned tables, so views get no grant.
    conn.exec(QStringLiteral(
        "DO $$ DECLARE t record; BEGIN "
        "EXECUTE format('GRANT USAGE ON SCHEMA %I TO nvx_consulta', current_schema()); "
        "FOR t IN SELECT c.oid::regclass AS nome, lower(c.relname) AS relname, c.oid, "
        "EXISTS (SELECT 1 FROM aclexplode(c.relacl) a WHERE a.grantee = 0 "
        "OR a.grantee = (SELECT oid FROM pg_roles WHERE rolname = 'nvx_consulta')) AS aberta FROM pg_class c "
        "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') LOOP "
        "IF t.relname IN ('empresa', 'base', 'us') THEN "
        "IF t.aberta THEN EXECUTE format('REVOKE ALL ON %s FROM nvx_consulta, PUBLIC', t.nome); END IF; "
        "ELSIF NOT has_table_privilege('nvx_consulta', t.oid, 'SELECT') THEN "
        "EXECUTE format('GRANT SELECT ON %s TO nvx_consulta', t.nome); "
        "END IF; END LOOP; END $$"));
    t.commit();
}

QString CriaLoginConsulta(db::Connection& conn, QString* erro, QStringList* aindaExecuta)
{
    // This empty answer leaves `erro` untouched, unlike the one after a failed sealing.
    if (conn.backend() != db::Backend::PostgreSQL)
        return {};
    const QString senha = senhaAleatoria();
    // Sealed first because a password set on the server but not kept by the installation would
    // lock the console out.
    const QString selada = Segredo::protege(senha, erro);
    if (selada.isEmpty())
        return {};
    // The ALTER ROLE below carries this result in place of the password itself.
    const QString verificador = db::passwordVerifier(conn, QLatin1String(PapelConsulta), senha);
    {
        db::Transaction t(conn);
        // CREATE ROLE has no IF NOT EXISTS. Catching duplicate_object inside the block undoes only
        // that block, so the outer transaction goes on and a repeated run takes the same path as
        // the first.
        conn.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE nvx_consulta LOGIN NOINHERIT; "
                                 "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
        // PostgreSQL takes no bound values in ALTER ROLE, so the text is put in directly with its
        // single quotes doubled.
        conn.exec(QStringLiteral("ALTER ROLE nvx_consulta LOGIN NOINHERIT PASSWORD '%1'")
                      .arg(QString(verificador).replace(QLatin1Char('\''), QStringLiteral("''"))));
        // A role made by hand with more than reading is brought down to it.
        conn.exec(QStringLiteral(
            "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'nvx_consulta' AND (rolsuper OR "
            "rolcreatedb OR rolcreaterole OR rolreplication OR rolbypassrls)) THEN "
            "ALTER ROLE nvx_consulta NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS; END IF; END $$"));
        // No role within its reach, and none that reaches it (an earlier version
        // granted it to the program's login).
        conn.exec(QStringLiteral(
            "DO $$ DECLARE m record; BEGIN "
            "FOR m IN SELECT r.rolname AS papel, u.rolname AS membro FROM pg_auth_members a "
            "JOIN pg_roles r ON r.oid = a.roleid JOIN pg_roles u ON u.oid = a.member "
            "WHERE r.rolname = 'nvx_consulta' OR u.rolname = 'nvx_consulta' LOOP "
            "EXECUTE format('REVOKE %I FROM %I', m.papel, m.membro); END LOOP; END $$"));
        // Default privileges an earlier version gave it, in this database.
        conn.exec(QStringLiteral(
            "DO $$ DECLARE d record; BEGIN "
            "FOR d IN SELECT pg_get_userbyid(a.defaclrole) AS dono, n.nspname AS esquema, "
            "CASE a.defaclobjtype WHEN 'r' THEN 'TABLES' WHEN 'S' THEN 'SEQUENCES' WHEN 'f' THEN 'FUNCTIONS' "
            "WHEN 'T' THEN 'TYPES' ELSE 'SCHEMAS' END AS tipo "
            "FROM pg_default_acl a LEFT JOIN pg_namespace n ON n.oid = a.defaclnamespace "
            "WHERE EXISTS (SELECT 1 FROM aclexplode(a.defaclacl) x WHERE x.grantee = 'nvx_consulta'::regrole) LOOP "
            "IF d.esquema IS NULL THEN "
            "EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I REVOKE ALL ON %s FROM nvx_consulta', d.dono, d.tipo); "
            "ELSE EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I REVOKE ALL ON %s FROM nvx_consulta', "
            "d.dono, d.esquema, d.tipo); END IF; END LOOP; END $$"));
        // regprocedure writes the name with its argument types, so each overload is named exactly
        // in its own REVOKE. QString::arg fills only %1 and leaves the %s for format.
        conn.exec(QStringLiteral("DO $$ DECLARE f record; BEGIN "
                                 "FOR f IN SELECT p.oid::regprocedure AS assinatura FROM pg_proc p WHERE %1 LOOP "
                                 "EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC, nvx_consulta', f.assinatura); "
                                 "END LOOP; END $$")
                      .arg(QLatin1String(kFuncoesVedadas)));
        t.commit();
    }
    // Called after the block above has closed its transaction, as it opens its own.
    ConcedeLeituraConsulta(conn);
    if (aindaExecuta) {
        aindaExecuta->clear();
        // has_function_privilege looks at the effective right, including one that comes through
        // PUBLIC, so this shows the result of the REVOKEs and not just that they ran. DISTINCT
        // names an overloaded function once.
        const QString sql = QStringLiteral("SELECT string_agg(DISTINCT p.proname, ' ' ORDER BY p.proname) FROM pg_proc p "
                                           "WHERE %1 AND has_function_privilege('nvx_consulta', p.oid, 'EXECUTE')")
                                .arg(QLatin1String(kFuncoesVedadas));
        const QString nomes = conn.scalar(sql).toString();
        // With no function left string_agg answers null, read here as an empty text, and the list
        // stays empty; "lo_export pg_ls_dir" would become two entries.
        if (!nomes.isEmpty())
            *aindaExecuta = nomes.split(QLatin1Char(' '));
    }
    return selada;
}

} // namespace nvx::core
