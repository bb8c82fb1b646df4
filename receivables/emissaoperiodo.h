#pragma once
// The database side of the period's boleto issue: each boleto of step 2 recorded
// on its instalments. A single instalment takes the boleto's numbers, settings code
// and account; a boleto of several instalments becomes a group (AGRFIN copies, the
// instalments withdrawn, one new MOVFIN row with the total).
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct BoletoDoPeriodo {
    std::vector<qint64> parcelas; // MOVFIN.NREG: one for a single instalment
    bool agrupado = false;
    QString CLIFORN;
    QString NDOCTO, NROBANCO, COMPL, DESCR;
    // The bank number the search showed: a single instalment is recorded only
    // while it still holds it.
    QString nroBancoListado;
    QDate DTVENCTO;
    Currency VALOR;
    // Filled by the recording: the boleto's MOVFIN row and, for a group, its number.
    qint64 nregBoleto = 0;
    qint64 grupo = 0;
};

// Records every boleto as one step (inside the caller's transaction when there is
// one). Raises GrupoAlterado when an instalment was changed by another workstation
// since the search, and the database's error otherwise; nothing is kept then.
void GravaBoletosDoPeriodo(db::Connection& conexao, const QString& codigo, const QString& conta,
                           std::vector<BoletoDoPeriodo>& boletos);

} // namespace nvx::receivables
