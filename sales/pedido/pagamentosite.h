#pragma once
#include "platform/base/currency.h"
#include <QDate>
#include <QString>

// A web-shop order paid by boleto, confirmed from a line of the bank's return file.
namespace nvx::sales {

// What ConfirmaPagamentoSite answers besides the web-shop order number.
enum RespostaPagamentoSite {
    SiteNaoEncontrado = 0, // no single boleto-paid web order carries that number
    SiteJaAutorizado = 1,  // the order is no longer waiting for payment
    SiteValorDiferente = 2 // what was paid does not cover the order and the boleto fee
};

// Records the payment of the boleto `nroBanco` (characters 4 to 11 hold the web-shop
// order number): the sale row of the cash book when the order has none yet, and the
// settled cash and receivable rows of the amount paid on the credit date. When all
// that was paid for the order covers its total (the sum of the orders it was split
// into at import) plus the boleto fee, its quotes become ordered (ENV "P", web-shop
// status 3, authorised by the bank number), their items reserve stock, what the
// branch lacks of them goes to the to-order list and the web-shop log gets status 3; the answer is the web-shop order number. Otherwise the
// order stays waiting with its payment kept and the answer is SiteValorDiferente. A
// line whose bank number was already recorded for the order writes nothing again.
// One transaction: a database error raises and leaves nothing written.
int ConfirmaPagamentoSite(const QString& nroBanco, const QDate& dtPgto, const QDate& dtCredito, Currency vlTitulo,
                          Currency vlPago);

// True when no cash row carries the web-shop order number.
bool SemCaixaSite(int nsite);

} // namespace nvx::sales
