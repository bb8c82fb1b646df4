#pragma once
// What a branch promised and has not delivered: the reserved items one by one, and per
// product what stock and orders do not cover, which may go to the to-order list (PEDFOR
// rows with NPED 0). Routines without UI, every value bound.
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
class Query;
}

namespace nvx::orders {

struct CriteriosReservados {
    QString filial;          // the logged-in branch
    QDate inicio, fim;       // order date, both days whole (all reserved items only)
    QString nbook, cliforn, vendedor; // all reserved items only; empty: any
    QString editora;         // the product's publisher; takes precedence over the section
    QString secao;
};

// Every reserved item of the branch (quote items reserved, sent reservations and, when
// no customer is given, branch orders placed with it) in the criteria, with the
// product, its stock row in the branch (items without one are left out) and the
// order's customer (NOME, TELRES, CONTATO), by publisher, author, product and order.
// One statement. True when any.
bool AbreReservados(db::Query& q, const CriteriosReservados& c);

// One product still missing after its stock and orders.
struct LinhaSemPedido {
    QString publisher, nomeEditora, nbook, author, title, edition, cst;
    int disp = 0, qtres = 0, qtzero = 0, qtaberto = 0, qtpedido = 0, qtpedfil = 0;
    int qtped = 0;           // to order: reserved less what covers it
    Currency preco;          // the highest unit price among the reserved items
    // For the to-order row.
    Currency list;
    double disc = 0;
    QString di, shortn;
};

// The missing quantity: reserved less stock, the to-order list, unsent, sent supplier
// orders and sent branch orders (a null sum or stock counts 0).
int QuantidadeAPedir(int qtres, int disp, int qtpedido, int qtzero, int qtaberto, int qtpedfil);

// Per product of the branch (publisher, else section, as given), the reserved quantity
// and what covers it, read in one grouped statement; only the products with 1 or more
// to order, by publisher and title.
QList<LinhaSemPedido> LeSemPedido(db::Connection& c, const CriteriosReservados& crit);

// The first urgent quote (recorded as an order, priority 1) with an item of the product.
struct PedidoUrgente {
    int nped = 0;
    QDateTime dtautoriza;
};
std::optional<PedidoUrgente> PedUrgente(db::Connection& c, const QString& nbook);

struct ResultadoInclusao {
    int incluidos = 0;
    int cobertos = 0;        // products no longer missing since the report
};

// Puts the report's products on the branch's to-order list, in one transaction: the
// products' stock rows locked first, each one's missing quantity worked out again
// under the lock (at most what the report showed), a product no longer missing left
// out and counted. Raises on failure, leaving the list as it was.
ResultadoInclusao IncluiSemPedido(db::Connection& c, const CriteriosReservados& crit,
                                  const QList<std::pair<QString, int>>& relatorio);

} // namespace nvx::orders
