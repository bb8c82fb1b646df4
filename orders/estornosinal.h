#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
}

// What is left of a quote's down payment once its invoices took their part, and its
// return to the customer as store credit: a debit row in the cash book and a credit
// of kind "O". No screen here, and no transaction of their own: they write on the
// data module's connection inside the caller's transaction (recording a quote's
// result, cancelling a quote), and a failure raises to the caller.
namespace nvx::orders {

// The order as the management list gives it.
struct PedidoEstorno {
    int nped = 0;
    QString ndocto; // the number shared by quotes paid together, when any
    QString fpg;    // payment form of the down payment; empty when none was taken
    QString cliforn;
};

// The balance of the down payment that paid `p`: what was received for it (or for
// its group, the quotes of the same customer sharing the document number), less
// what every quote of the group invoiced and less the store credits already given
// back for any of them. 0 without payment form or payment; may be negative.
Currency ObtemSaldoEstorno(const PedidoEstorno& p);

// Books `valor` back to the customer: the cash row ("Estorno Ref Canc Parcial
// Orçamento " + `vPedidos` for `Tipo` "Parcial", "Estorno Ref Cancelamento Orçamento "
// + `vPedidos` for "Total") and the store credit of kind "O" for the order. A credit
// already given for the order keeps its value and grows by `valor`.
void IncluiEstorno(const PedidoEstorno& p, const QString& Tipo, const QString& vPedidos, Currency valor);
// The cash-book charge of a down payment given back (dated today at midnight, the
// description cut to its column), in the caller's transaction.
void LancaEstornoCaixa(db::Connection& c, const QDate& hoje, const QString& fpg, int nped, const QString& descricao,
                       Currency valor, const QString& cliforn);

// The partial reversal after items of a quote were not served: at most
// `VlEstornoParcial`, and no more than the balance less what the group's reserved
// items still have to invoice. Books it (IncluiEstorno "Parcial") with its audit
// event, unless the payment form is "EV" or "EX". Answers the amount booked (0 for
// none); the caller warns the customer's credit after its commit (AvisoEstorno).
Currency EstornoParcial(const PedidoEstorno& p, Currency VlEstornoParcial);

// The warning of a credit given back.
QString AvisoEstorno(Currency valor);

} // namespace nvx::orders
