#pragma once
#include "orders/estornosinal.h"
#include "platform/base/currency.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Cancelling a quote, reservation, supplier order or branch order with everything it
// set in motion undone: reserved and separated stock, item marks (a partly invoiced
// quote item split), the supplier to-order list, the status, and the part of a down
// payment not yet invoiced given back. No screen here: the management screen asks the
// reason and the group question first and shows the outcome after the commit.
namespace nvx::orders {

// An order as the list read it: its number and status.
struct PedidoLido {
    int nped = 0;
    QString env;
};

struct Cancelamento {
    QString op;                      // "O" quote, "R" reservation, "P" supplier order, "X" branch order
    PedidoEstorno pedido;            // the selected order
    QString env;                     // its status as read
    QString nome;                    // the party's name
    std::vector<PedidoLido> orcamentos; // quotes: every quote cancelled with it, in list order
    Currency saldo;                  // the down payment not yet invoiced
    QString motivo;
    // As read for the screen's questions.
    int nsite = 0;
    QDateTime dtped;
    Currency vlped;
};

// Order `nped` of operation `op` as stored, with its party's name and the balance of
// its down payment; nothing when there is no such order. `orcamentos` holds the
// order alone; the quote group is the caller's choice (OrcamentosRelacionados).
std::optional<Cancelamento> LeCancelamento(const QString& op, int nped);

// The item table of an operation: "orc", "reserva", "pedfor", "pedfil".
QString TabelaDoPedido(const QString& op);

// The event a cancellation is logged under: "CANC" and the item table, cut to the
// event column's 10 characters ("CANCRESERV").
QString EventoCancelamento(const QString& op);

// Why order `nped` of operation `op` may not be cancelled here, or empty: finished or
// cancelled, from the web shop with a status, a supplier order with a status, a quote
// (or its group of the document number `ndocto`) with items separated for shipping.
QString RecusaCancelamento(const QString& op, int nped, const QString& env, int nsite, const QString& ndocto);

// A balance is given back: above 0 and not on the forms "EV"/"EX".
bool EstornoDevido(Currency saldo, const QString& fpg);

// The quotes sharing the document number `ndocto` with quote `nped` (same customer,
// branch `filial`), in number order; quote `nped` alone when it has none.
std::vector<PedidoLido> OrcamentosRelacionados(int nped, const QString& ndocto, const QString& cliforn,
                                               const QString& filial);

// Cancels in one transaction, the event row included. Every header and item changes
// only in the state it was read in: AlteradoEmOutraEstacao when another workstation
// got there first; any other failure raises with the database's reason. Either way
// nothing is kept.
void CancelaPedido(const Cancelamento& c);

} // namespace nvx::orders
