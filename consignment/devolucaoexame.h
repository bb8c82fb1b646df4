#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Query;
}

// Returning the books the salespeople hold on exam, one return per salesperson.
namespace nvx::consignment {

// Opens on `q` one row per party with open exam items (operation "1") of the branch
// dated up to `limite`: cliforn, the sums qtde and qtbaixa. The party `contaExame`
// (the exam-account customer; empty: none) is left out.
void AbreResExame(db::Query& q, const QDate& limite, const QString& filial, const QString& contaExame);

// The exam headers of `cliforn` in the branch up to `limite` read into DM->AxExame1,
// which fills DM->AxExame with their open items.
void LeExameVendedor(const QString& cliforn, const QDate& limite);

// The order-header buffer of the exam return of `cliforn` (its party row open in
// DM->CF), dated `limite`.
void MontaCabecalhoDevolucao(const QString& cliforn, const QDate& limite);

// One DM->AuxPed item per open exam item of DM->AxExame at its exam prices (the unit
// price standing for a missing list price), each added to the header. Answers how
// many.
int MontaItensDevolucao();

} // namespace nvx::consignment
