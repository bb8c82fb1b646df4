#pragma once
// The stored side of sending a supplier order straight into an on-line supplier's
// system: the supplier number already recorded, the items checked against the
// supplier's stock, and the order marked sent with the supplier's number.
#include "platform/base/currency.h"
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::sales {

// Claims the order for this workstation's send before anything goes to the
// supplier: CTRPED.NARQ from 0 to the claim mark in a short transaction of its own,
// so that of two workstations sending one order only one goes on. False, nothing
// changed, when the order already carries a supplier number or another workstation
// holds the claim. Raises on a database failure.
bool ReservaEnvioFF(db::Connection& c, int nped);
// Gives the claim back after a send the supplier did not take, so that the order
// can be sent again. Raises on a database failure.
void DevolveEnvioFF(db::Connection& c, int nped);

// What the stock check decided for one item (PEDFOR.NREG) of the order.
struct ItemChecadoFF {
    qint64 nreg = 0;
    bool volta = false;  // back to the to-order list (NPED 0)
    bool envia = false;  // goes with the supplier's product and prices
    QString prodff;
    Currency prlista, prunit, vlvenda;
    double desconto = 0;
};

// One step: the items back to the to-order list and those sent updated; with
// `excluiCabecalho` the emptied order header is deleted too. Raises on failure,
// leaving nothing of it.
void GravaChecagemFF(db::Connection& c, int nped, const QList<ItemChecadoFF>& itens, bool excluiCabecalho);

// Marks the order sent with the supplier's number (over this workstation's claim);
// false when a number was recorded first (nothing changed then). Raises on a
// database failure.
bool MarcaPedidoEnviadoFF(db::Connection& c, int nped, qint64 numero);

// The message of an order the supplier took that could not be marked here.
QString MensagemMarcaFalhouFF(const QString& fornecedor, qint64 numero, const QString& erro);

} // namespace nvx::sales
