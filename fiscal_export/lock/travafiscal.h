#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::lock {

// The fiscal lock date of a branch's company row: movements on or before it may no
// longer be changed or cancelled. An invalid date when the branch has none.
QDate LeTravaFiscal(db::Connection& conexao, const QString& filial);

// What writing a new lock date came to.
struct GravacaoTrava {
    bool gravada = false;
    // When not written: the date another workstation stored meanwhile.
    QDate atual;
};

// Stores `nova` (invalid: no lock) as the branch's lock date, on condition that the
// row still holds `lida`, the date the screen showed, and records the change in the
// audit log ("TRAVAFISC", the old and new dates in the reason), in one transaction.
// Only TRAVAFISCAL of that one row is written. When the stored date is no longer
// `lida`, nothing is written and the answer carries the stored date.
GravacaoTrava GravaTravaFiscal(db::Connection& conexao, const QString& filial, const QDate& lida, const QDate& nova);

} // namespace nvx::fiscal_export::lock
