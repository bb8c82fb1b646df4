#pragma once
#include <QString>

// Preparing the item buffer DM->AuxPed before an operation is posted: the header's
// expenses shared over the items, and the tax check of every item before an invoice
// is issued.
namespace nvx::sales {

// Shares the header's freight, insurance and other expenses (VLFRETE, VLSEG, VLACESS)
// over the items in proportion to their values within TOTALNF, to the cent; when the
// shares miss the header's TOTALOUTROS by more than a cent, the first item takes the
// rest of each expense. With a total of 0 every share is 0 and the first item takes
// each expense whole.
void RateiaDespesas();

// RateiaDespesas, only when no item carries any expense yet.
void ConfereRateioDespesas();

// Recomputes every item's taxes with the arguments given and checks the items before
// an invoice is issued: calculation errors, product types lacking data or a CEST are
// refused (false); an empty or invalid barcode is only reported. Valid ISBNs are
// stored as EAN-13. With `mostrar` the findings are shown in one message; with
// `relatorio` that message's text is kept there instead (a caller inside a
// transaction shows it after the rollback).
bool ValidaImpostosItens(const QString& op, const QString& uf, const QString& tpnf, const QString& serie,
                         const QString& pessoaFJ, const QString& origemNF, const QString& tipoUtilizacao,
                         const QString& cfop, bool contribuinte, bool simplesNacional, bool mostrar,
                         QString* relatorio = nullptr);

} // namespace nvx::sales
