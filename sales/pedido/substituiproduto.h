#pragma once
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
}

// Replacing a product by another in the open order items that still wait for it:
// reservations, quotes, supplier and branch orders.
namespace nvx::sales {

// In one transaction: the open items of `antigo` (no write-off at all; quote items
// reserved, BAIXA "R") take the code `novo`. With `preco` (the new product's price
// in reais) each item moved takes it as list price and keeps its discount
// (PRUNIT x preco / PRLISTA), quotes of web-shop orders are left alone, and every
// order with open items of the new code gets VLPED again from its items. Then the
// reserved and on-order counters of both products are rebuilt in every branch from
// their remaining open items; a branch without the stock row gets one when its
// counters are not 0. Any failure leaves every table as it was.
void SubstituiProduto(db::Connection& conexao, const QString& antigo, const QString& novo,
                      std::optional<double> preco);

// The reserved and on-order counters (ESTOQUE.RESERVA and QTPED) of the product in
// every branch, from its open items, each counting QTDE - QTBAIXA.
void RecalculaPedidosProduto(db::Connection& conexao, const QString& nbook);

} // namespace nvx::sales
