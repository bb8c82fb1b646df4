#pragma once
#include <QDateTime>
#include <memory>

namespace nvx::db {
class Connection;
class Query;
}

namespace nvx::core {

// The database server's clock: every date the program stamps comes from here, so
// that all workstations agree whatever their own clocks say. Each reading asks the
// server; when the query fails the workstation's clock answers instead, silently.
class TDataHoraServidor {
public:
    explicit TDataHoraServidor(db::Connection& connection);
    ~TDataHoraServidor();

    QDateTime pegaDataHora();
    QDate pegaData();
    QTime pegaHora();

    // From seguraLeitura until soltaLeitura every reading answers the one seguraLeitura
    // took, without asking the server again: for a run that stamps many rows in one
    // transaction, through which the server's clock stands still anyway.
    QDateTime seguraLeitura();
    void soltaLeitura();

private:
    void AbreTabela();
    db::Connection& fADOConnection;
    std::unique_ptr<db::Query> fADOQuery;
    QDateTime segura_;
};

} // namespace nvx::core
