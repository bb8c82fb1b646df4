#pragma once
// The Sintegra records after register 60: the consumer notes of series "D" (61,
// 61R), the year-end inventory (74), the products (75) and, for a company of
// Paraíba, the company and its accountant (8804, 8805).
#include <QString>

namespace nvx::fiscal_export::sintegra {

struct ExecucaoSintegra;

// The 4-character ICMS rate of records 61 and 61R: 7 gives "0700", 18 "1800", 0 "0000".
QString AliquotaSintegra(double aliquota);

void Registro61(ExecucaoSintegra& x);
void Registro61R(ExecucaoSintegra& x);
// The inventory of 31 December that the company's inventory date names; refused
// (the writer stops) when the company has no such inventory, or when the holder of
// consigned or examined stock cannot be found.
void Registro74(ExecucaoSintegra& x);
void Registro75(ExecucaoSintegra& x);
// 8804 and 8805; false, after its message, when the branch's accountant is missing.
bool Registros88(ExecucaoSintegra& x);

} // namespace nvx::fiscal_export::sintegra
