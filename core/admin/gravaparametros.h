#pragma once
// The saving of the company parameters (company row, accountant, branch registry row) and of a workstation's row.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// The company's values, column by column, as the parameter screen gathered them.
struct ParametrosEmpresa {
    QString filialAnterior;  // FILIAL of the row being edited; empty for a row without one
    QVariantMap empresa;     // EMPRESA columns; FILIAL among them
    QVariantMap contador;    // CONTADOR columns, without CODIGO
    QDate hoje;              // the server date, stamped on the branch registry row
};

// One transaction: the EMPRESA row of the branch (inserted when there is none), the
// accountant row "CTD" + branch (created when missing) and the branch's registry row
// (CLIFORN, TIPO "X": created with DTCAD when missing, kept in step with the company's
// identity). Raises DbError and leaves nothing written when any part fails.
void GravaParametrosEmpresa(db::Connection& c, const ParametrosEmpresa& p);

// One transaction: the CFG columns of the workstation's row for the branch (the row
// is inserted when missing).
void GravaParametrosEstacao(db::Connection& c, const QString& nrhd, const QString& filial, const QVariantMap& cfg);

} // namespace nvx::core
