#pragma once
#include <QDate>
#include <QString>

// The instalment buffer DM->AxRec as the invoicing of stored orders fills it: rows kept
// in memory only (cached), never written to the work table.
namespace nvx::invoicing {

// DM->AxRec opened with its pending rows dropped and no row, filtered on "grupo<3".
void AbreParcelasVazias();
// One row of DM->AxRec, past the buffer's insert block.
void AcrescentaParcela(qint64 nreg, int nped, const QString& tipo, const QDate& vencto, double valor,
                       const QString& conta, int grupo, const QString& ndocto = QString(), int juros = 0);

} // namespace nvx::invoicing
