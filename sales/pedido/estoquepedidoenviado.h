#pragma once
#include "sales/pedido/estoquelancamento.h"
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::sales {

// The stock a sent order moves, gathered per product while its items are walked and
// written at the end like a posting's: each item's movement of the order's operation,
// and a branch order's ("X") once more as a reservation ("R") in the branch it is
// placed with. The direction and party kind are those of the operation context.
class EstoquePedidoEnviado {
public:
    // `op` the order's operation, `parte` its party (the header's CLIFORN).
    EstoquePedidoEnviado(QString op, QString parte);

    void movimenta(const QString& nbook, const QString& opAnt, const QString& di, int qtde);
    // Writes the movements in `filial` and the reservations of a branch order in
    // `reservaEm`; raises on failure.
    void aplica(db::Connection& c, const QString& filial, const QString& reservaEm);

private:
    QString op_, parte_;
    EstoqueLancamento estoque_, reserva_;
};

} // namespace nvx::sales
