#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

// Cancelling open items of supplier orders (PEDFOR) and reservations (RESERVA): the
// items, the stock they still held, the user log, the to-order rows a reservation
// asked for and the states of their orders, as one step.
namespace nvx::orders {

enum class TipoBaixa {
    Fornecedor, // supplier-order items: QTPED given back, "ExcItPedFF" logged
    Reserva,    // reservation items: RESERVA given back, one to-order row of the open quantity deleted
    Filial      // unsent branch-order items (PEDFIL): QTPED of the ordering branch (the header's
                // FILIAL) and RESERVA of the branch asked (its CLIFORN) given back
};

// How the orders of the cancelled items get their state: BaixaPedido's three states,
// or only "C" once every item is cancelled (any other order left as it is).
enum class EstadoPedido { Recalcula, SoCancelado };

struct ItemCancelado {
    QString nbook;
    QString filial; // the branch the goods were for (the item's own FILIAL)
    int aberto = 0; // the open quantity given back
};

struct ResultadoBaixa {
    int cancelados = 0;
    QList<ItemCancelado> itens;
    // Codes of the items that were no longer open when the step read them (received,
    // served or cancelled at another workstation): left as they were.
    QStringList jaBaixados;
};

// Cancels the items `nregs` of the item table of `tipo` in one transaction (a
// savepoint inside the caller's): the items are locked and read again, and each one
// still open gets BAIXA "0" and QTBAIXA = QTDE; the stock row of the order's branch
// (the header's FILIAL, which the sending raised) gives back the open quantity read
// under the lock; the log rows and, once per order after all its items, the order's
// state (BaixaPedido) are written in the same step. A branch-order item already sent
// counts as closed. A failure raises and keeps nothing.
ResultadoBaixa CancelaItensPedido(db::Connection& c, TipoBaixa tipo, const QList<qint64>& nregs,
                                  EstadoPedido estado = EstadoPedido::Recalcula);

// The state of order `nped` from its items in `tabela`: "C" when they all carry one
// write-off letter, "E" when some are still open, otherwise "F"; stored in CTRPED.ENV
// with DTATUAL the server's time. Runs on `c` in the caller's transaction.
QString BaixaPedido(db::Connection& c, int nped, const QString& tabela);

} // namespace nvx::orders
