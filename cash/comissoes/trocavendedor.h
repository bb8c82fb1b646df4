#pragma once
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
}

// A posted sale or return moved to another salesperson: its receivables, its later
// returns, the exam books of a store-credit sale and its header, in one transaction,
// with the user's log row.
namespace nvx::cash::comissoes {

// The order as the reassignment screen shows it. Found only when its salesperson is
// registered.
struct PedidoTroca {
    int nped = 0;
    double vlped = 0;
    double comissao = 0;
    QString op, vendedor, nomeVend, cliforn, nomeCli, instituicao, nomeInst;
};

std::optional<PedidoTroca> AchaPedidoTroca(db::Connection& c, int nped);

// The operations that may move: the sales "2", "I", "L", "N" and the sale return "4".
bool PodeTrocarVendedor(const QString& op);

struct NovoVendedor {
    QString vendedor;
    double comissao = 0;
    QString instituicao; // empty keeps the institution the order has
};

// Writes the move of `nped`; raises RecusaCaixa with the user's message and writes
// nothing when the user lacks the right TROCAVD, the order is gone or is not a sale or
// return, the salesperson is not registered, a store-credit sale has no school, or the
// new salesperson does not hold one of its books on exam in an open row that covers
// the item. Each old exam row gives back the item's quantity, never below zero.
void TrocaVendedor(db::Connection& c, int nped, const NovoVendedor& novo);

} // namespace nvx::cash::comissoes
