#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// Locks one register of one branch for the rest of the caller's transaction: its row
// of the PROXCOD counters ("CX" + branch + "/" + register), whose last number is the
// register's last closing number. Generating, cancelling a closing and recording a
// withdrawal or supply take it first, so that none of them slips in between the
// others' reading and writing. Answers the counter's last number.
qint64 TravaCaixa(db::Connection& conexao, const QString& filial, const QString& caixa);

// The counter row's name for a branch and register.
QString SerieCaixa(const QString& filial, const QString& caixa);

} // namespace nvx::cash
