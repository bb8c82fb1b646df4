#pragma once
// What a return to a supplier draws on: the supplier's earlier purchases and
// consignments still pending, the symbolic returns already made of them, the orders a
// branch placed with this one, the items of an earlier return order, and the
// realignment of the supplier's purchases without invoice after a posterior invoice.
//
// No routine here shows a message or asks anything. Each reads or writes on the
// connection it is given (the data module's for the pending lists) and raises on a
// database error. BxPedAntCompra joins the caller's transaction when there is one (the
// saving of an "NFP Compra" calls it inside the posting's transaction, after the
// posting itself), otherwise it runs in one of its own.
#include <QDate>
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace nvx::db {
class Connection;
class DataSet;
} // namespace nvx::db

namespace nvx::sales {

// Refills the purchase list DM->AxDevFF (through its header query DM->AxDevFF1) with
// the pending items of the supplier's headers of branch `filial` dated after `desde`:
// consignments (operation "5") when `consignacoes`, purchases and consignment
// settlements ("6", "M") otherwise.
void CarregaComprasDevolucao(const QString& fornecedor, const QString& filial, bool consignacoes, const QDate& desde);

// The quantities of each product the supplier's symbolic consignment returns (operation
// "Q") of branch `filial` dated after `desde` already gave back and did not write off.
QHash<QString, int> DevolucoesSimbolicas(db::Connection& conn, const QString& fornecedor, const QString& filial,
                                         const QDate& desde);

// Lowers each row of a purchase list (columns nbook, qtde, disp) by what the symbolic
// returns already gave back of its product, each unit taken off once, rows of one
// product in list order; keeps only the rows still holding more than their product's
// available stock.
void AbateDevolucoesSimbolicas(db::DataSet& lista, QHash<QString, int> devolvidas);

// Refills the reservation list DM->AxReserva (through DM->AxReserva1) with the sent
// branch orders branch `destino` placed with branch `filial` whose items are neither
// sent nor written off, oldest first.
void CarregaPedidosFilial(const QString& destino, const QString& filial);

// True when `nped` is an operation of the supplier with the operation code `op`
// (cancelled or not).
bool EhPedidoDevolucaoAnterior(db::Connection& conn, int nped, const QString& fornecedor, const QString& op);

// The products and quantities of an operation's supplier items, in item order.
std::vector<std::pair<QString, int>> ItensPedidoAnterior(db::Connection& conn, int nped);

// Brings the supplier's purchases without invoice (operation "6", no NFISCAL row) in
// line with their items: a header whose value differs from its items' quantity times
// unit price takes that sum; a header with a value and no item left is deleted. Each
// is one statement that sees the items as they stand then and, on PostgreSQL, skips
// the headers another transaction holds (a workstation writing them).
void BxPedAntCompra(db::Connection& conn, const QString& fornecedor);

} // namespace nvx::sales
