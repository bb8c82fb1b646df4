#pragma once
#include "platform/base/currency.h"
#include <QString>
#include <QStringList>
#include <functional>

// Saving a quote, reservation, supplier order or branch order from the order buffers
// (DM->AuxCtr, DM->AuxPed, DM->AxPgto), and marking a saved one as sent: each one
// business step in one transaction, with no message. What a sent reservation or
// branch order promises is added to the to-order list in the same step.
namespace nvx::sales {

// The order as the order screen gives it.
struct PedidoNaoFaturado {
    QString op;      // "O", "R", "P" or "X"
    QString fpg;     // payment form
    QString tabela;  // item table: "orc", "reserva", "pedfor", "pedfil"
    QString obs;     // notes
    int parc = 1;
    Currency sinal;  // down payment
    bool enviado = false;
    // Run last in the same transaction (the caller's step recorded with the order); a
    // failure it raises keeps nothing.
    std::function<void()> seguimento{};
};

// GravaPedido and, for an order saved as sent, the cash and receivable rows of its
// down payment (the payment buffer's rows, as the down payment of order contexto().vNPED)
// and the to-order list. False when no order number could be taken; any other failure
// raises. On either, nothing of it is kept, and the item buffer and contexto().vNPED
// are as they were, so the same order can be saved again. `avisos` gets what the user
// is to be told once it is committed.
bool GravaPedidoNaoFaturado(const PedidoNaoFaturado& p, QStringList& avisos);

// Marks the saved order contexto().vNPED of operation `op` as sent ("E"; a reservation
// or branch order also with the time and user who sent it) and, except for a quote,
// moves the stock of the items in the item buffer; a branch order once more as a
// reservation in the ordering branch `partido`. A reservation or branch order then adds
// its items to the to-order list. False, with nothing changed, when the order is no
// longer open (another workstation sent it first); a failure raises and keeps nothing.
bool MarcaPedidoEnviado(const QString& op, const QString& partido, QStringList& avisos);

} // namespace nvx::sales
