#pragma once
// The new due dates of a customer's open titles: every changed title written in one
// transaction, each only while its due date and state are those read. A boleto
// already registered at the bank is not changed here: its new due date needs a new
// boleto, issued by the renegotiation.
#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct NovoVencimento {
    qint64 nreg = 0;
    QDate lido;        // the due date as read
    QDate novo;
    bool remBanco = false; // as read
    QString nrobanco;
};

// Writes DTVENCTO and DTPGTO with the new date and REM and RET at 0 on each title;
// the refusal (nothing written) or empty when written.
QString GravaNovosVencimentos(db::Connection& conn, const std::vector<NovoVencimento>& titulos);

} // namespace nvx::receivables
