#pragma once
#include <QString>
#include <memory>
#include <stdexcept>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

namespace nvx::core {

// A statement the read-only run does not allow: a change of data, a read of the
// company, system or user tables, more than one statement.
class ComandoRecusado : public std::runtime_error {
public:
    ComandoRecusado() : std::runtime_error("comando recusado") {}
    static QString mensagem() { return QStringLiteral("Tabela ou Comando não permitido!"); }
};

// The query of a user who may only read, with the limits held by the engine rather
// than by the text: on its own connection to the database, which on SQLite is the
// file opened read-only, with query_only set and an authorizer that allows only
// reading and no reading of EMPRESA, BASE and US, nor ATTACH or PRAGMA; on
// PostgreSQL each run is a read-only transaction under the role nvx_consulta (which
// cannot read those tables) with a statement time-out, rolled back when the run
// ends. The run stays open while its rows are fetched on demand.
class ConsultaProtegida {
public:
    explicit ConsultaProtegida(db::Connection& principal);
    ~ConsultaProtegida();
    ConsultaProtegida(const ConsultaProtegida&) = delete;
    ConsultaProtegida& operator=(const ConsultaProtegida&) = delete;

    // Opens `consulta` on `sql`; `linhas`, when given, receives the rows it answers
    // (ContaLinhas). Throws ComandoRecusado for a statement the run does not allow
    // (nothing is run), db::DbError for any other failure (the run ended).
    void abre(db::Query& consulta, const QString& sql, int* linhas = nullptr);
    // Closes `consulta` and ends the run.
    void encerra(db::Query& consulta);

    // The longest a statement may run, in seconds.
    int tempoLimite = 120;

private:
    void conecta();
    void termina();

    db::Connection& principal_;
    std::unique_ptr<db::Connection> conn_;
    struct Sqlite;
    std::unique_ptr<Sqlite> sqlite_;
};

// True when `sql` holds one statement: no ";" outside quotes and comments but a
// final one.
bool UmaSoInstrucao(const QString& sql);

// The number of rows the query `sql` answers, counted by the engine without
// fetching them; -1 when the statement cannot be counted so (it is no query).
int ContaLinhas(db::Connection& conn, const QString& sql);

// On PostgreSQL: the role nvx_consulta (no login) with SELECT on every table of the
// database but EMPRESA, BASE and US, also on the tables created later by this
// login, and granted to this login. Nothing on SQLite. Run again, it changes nothing.
void PreparaPapelConsulta(db::Connection& conn);

} // namespace nvx::core
