#pragma once
// Block C's consumer sales that are not invoices: the series-D consumer notes, the
// fiscal-printer coupons of the counter program and the SAT coupons.
#include "platform/base/currency.h"

#include <QString>

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

// Whether the period has any of them to write (block C then has content even without
// invoices).
bool TemVendasConsumidor(ExecucaoSPED& x);

void Bloco_C300(ExecucaoSPED& x);
void Bloco_C400_nvcash(ExecucaoSPED& x);
void Bloco_C800(ExecucaoSPED& x);

} // namespace nvx::fiscal_export::sped
