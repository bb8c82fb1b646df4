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

// The console has no login of its own for its read-only queries on this
// installation (the server's nvx_consulta, with its sealed password in nvx.ini).
class ConsultaNaoConfigurada : public std::runtime_error {
public:
    explicit ConsultaNaoConfigurada(QString mensagem = QStringLiteral(
                                        "A consulta protegida não está configurada nesta instalação."))
        : std::runtime_error("consulta protegida sem login"), mensagem_(std::move(mensagem))
    {
    }
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// The query of a user who may only read, with the limits held by the engine rather
// than by the text. The text is first read for more than one statement and for the
// functions that run SQL text or reach the server (LeitorSql); then it runs on a
// connection of its own, as one statement prepared by the engine itself. On SQLite
// that connection opens the file read-only, with query_only set and an authorizer
// that allows only reading and no reading of EMPRESA, BASE and US, nor ATTACH or
// PRAGMA. On PostgreSQL it logs in as nvx_consulta, a role of its own that reads
// every table but those three and reaches no other role (the program's login takes
// no part), and each run is a read-only transaction with a statement time-out,
// rolled back when the run ends. The run stays open while its rows are fetched on
// demand.
class ConsultaProtegida {
public:
    explicit ConsultaProtegida(db::Connection& principal);
    ~ConsultaProtegida();
    ConsultaProtegida(const ConsultaProtegida&) = delete;
    ConsultaProtegida& operator=(const ConsultaProtegida&) = delete;

    // Opens `consulta` on `sql`; `linhas`, when given, receives the rows it answers
    // (-1 when they cannot be counted). Throws ComandoRecusado for a statement the
    // run does not allow, ConsultaNaoConfigurada when the server login is missing
    // (nothing is run in either case), db::DbError for any other failure (the run
    // ended).
    void abre(db::Query& consulta, const QString& sql, int* linhas = nullptr);
    // Closes `consulta` and ends the run.
    void encerra(db::Query& consulta);

    // The longest a statement may run, in seconds.
    int tempoLimite = 120;

private:
    void conecta();
    int conta(const QString& sql);
    void solta();
    void termina();

    db::Connection& principal_;
    std::unique_ptr<db::Connection> conn_;
    struct Sqlite;
    std::unique_ptr<Sqlite> sqlite_;
    bool preparadas_ = false;
};

// The number of rows the query `sql` answers, counted by the engine without
// fetching them; -1 when the statement cannot be counted so (it is no query).
int ContaLinhas(db::Connection& conn, const QString& sql);

} // namespace nvx::core
