#pragma once
// The server login of the SQL console's read-only queries: its making, its rights
// and where the installation keeps its password.
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// The login role of the console's read-only queries on PostgreSQL.
inline constexpr const char* PapelConsulta = "nvx_consulta";
// The installation setting (nvx.ini) that keeps its password, sealed with the
// installation's secret key.
inline constexpr const char* ChaveSenhaConsulta = "Suporte/SenhaConsultaServidor";

// On PostgreSQL, when the console's login exists: SELECT on each table of the
// schema but EMPRESA, BASE and US, granted table by table to what lacks it (the
// tables the schema update has just made), and every right on those three taken
// from it and from PUBLIC. No default privilege is used, so that a closed table
// made again never inherits a grant. Nothing on SQLite. Throws db::DbError.
void ConcedeLeituraConsulta(db::Connection& conn);

// On PostgreSQL: makes the console's login, or sets it again: LOGIN, NOINHERIT, no
// membership in any role nor any role in it, no default privilege, a new random
// password; the reading rights of ConcedeLeituraConsulta; EXECUTE taken from
// PUBLIC on the functions that run SQL text or reach the server's files and
// sessions, where this login may take it (set_config stays, as the backup's
// pg_dump calls it; with no other role within reach it changes only the session's
// own settings). Answers the password sealed with the installation's key, to be
// kept in ChaveSenhaConsulta; empty with the reason in `erro` when it cannot be
// sealed (nothing is changed then). `aindaExecuta` receives the functions of that
// list the login can still run. Throws db::DbError.
QString CriaLoginConsulta(db::Connection& conn, QString* erro, QStringList* aindaExecuta = nullptr);

} // namespace nvx::core
