#pragma once
// Block C of the SPED Fiscal file: the period's invoices and voided numbers.
#include <QString>

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

void Bloco_C(ExecucaoSPED& x);

// A CST in the three digits the records carry; a CST that is not a whole number
// stops the file, naming where it is (`onde`).
QString CSTSPED(const QString& cst, const QString& onde);

} // namespace nvx::fiscal_export::sped
