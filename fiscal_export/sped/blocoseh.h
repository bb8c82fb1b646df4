#pragma once
// Blocks E and H of the SPED Fiscal file: the month's ICMS and ST assessment with the
// credit balance carried between months, and the yearly inventory.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

// The credit balance stored for the month of `mes` and the branch ("" for every
// branch together); 0 without a row.
Currency SaldoCredorDoMes(db::Connection& c, const QString& filial, const QDate& mes);
// Keeps the credit balance to carry of the month of `mes`: a later run of the same
// month replaces it. Each statement stands alone, so two workstations writing the
// same month leave the later value.
void GravaSaldoCredor(db::Connection& c, const QString& filial, const QDate& mes, Currency saldo, const QString& usuario);

// Before anything is written: the yearly inventory the file carries must be dated.
void VerificaBlocoH(ExecucaoSPED& x);

} // namespace nvx::fiscal_export::sped
