#pragma once
// Block C of the SPED Fiscal file: the period's invoices and voided numbers.
namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

void Bloco_C(ExecucaoSPED& x);

} // namespace nvx::fiscal_export::sped
