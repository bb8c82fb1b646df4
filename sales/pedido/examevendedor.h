#pragma once
#include <QString>

// The stock a salesperson holds on exam: the open quantity of the exam items
// (operation "1") recorded to the salesperson's customer code (COD_CLIENTE of the
// current row of DM->Vendedor). A sale or donation by the salesperson draws on it.
namespace nvx::sales {

// True when the salesperson holds at least `qtde` of the product on exam; otherwise
// the error box "O vendedor não dispõe do produto <código> em exame para atender esta
// operação." under `caption`, and false.
bool QtdeExameVendedor(const QString& caption, const QString& nbook, int qtde);

// True when the salesperson holds every product of DM->AuxPed in the quantity the
// items ask together: rows of one product are summed before the test. AuxPed ends on
// its first row.
bool ChecaItensExameVendedor(const QString& caption);

// Links each item of DM->AuxPed to the salesperson's exam rows it draws on (OPANT
// "1", NREGANT the exam row), so that posting writes them off. An item is linked to
// the first open row (in row order) that covers it alone; one that needs several rows
// is split into one item per row, each with the quantity it takes from its row. The
// rows' open quantities are shared by the items in their order; an item that the
// remaining holding cannot cover stays unlinked. Except in mode "Doação", every linked
// item takes its exam row's prices and discount, VALOR becomes QTDE x PRUNIT, and the
// header totals follow. AuxPed ends on its first row; always true.
bool BaixaExameVendedor(const QString& modo);

} // namespace nvx::sales
