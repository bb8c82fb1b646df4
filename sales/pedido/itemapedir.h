#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::sales {

// Adds to the to-order list (PEDFOR rows with NPED 0) what the stock branch `filEstoque`
// lacks of the product to serve what it promised: sent reservations, branch orders
// placed with it and ordered quotes, less what is already listed for it, its unsent
// orders, its available and deposit stock and what it has on order, at most `qtde`.
// The row is for the branch `filDestino`; an operation "O" (quote) records the quote
// number `norc` and the workstation's date. The list price is converted to reais when
// the product is priced in another currency and `moeda` is "R$"; a product without
// list price (or an unknown code) is listed at its selling price.
//
// The shortfall is worked out under a lock of the product's stock row in the stock
// branch (created with every quantity 0 when missing), so two workstations listing the
// same product at once add one row between them. Runs in the caller's transaction when
// there is one, otherwise in its own; a database error raises and lists nothing.
// Answers the warning to show once the work is committed ("O produto ... está com
// preço de lista zerado. Corrija"), empty when there is none.
QString IncluiItemAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                         const QString& filDestino, const QString& nbook, const QString& moeda, int qtde, int norc);

struct ItemAPedir {
    QString nbook;
    int qtde = 0;
};

// IncluiItemAPedir for several items at once (an order's), in a few statements: the
// products' stock rows locked together, each item worked out as if listed one after
// another in the order given. Answers the warnings, in that order.
QStringList IncluiItensAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                              const QString& filDestino, const std::vector<ItemAPedir>& itens, const QString& moeda,
                              int norc);
// What IncluiItensAPedir reads of a product: its catalog row and its publisher's short name.
struct ProdutoAPedir {
    double lista = 0, venda = 0, desconto = 0;
    QString moeda, di, shortn;
};
// The rows of the products `codigos` as IncluiItensAPedir reads them, by code case-folded
// (a code without a row is absent): for a run that lists many orders' items.
QHash<QString, ProdutoAPedir> LeProdutosAPedir(db::Connection& conn, const QStringList& codigos);

// The same for products whose stock rows in `filEstoque` the caller has just locked in
// its transaction (AtualizaReservas with `estoque`), with their available and deposit
// stock by code case-folded, and whose rows it may have read already (`produtosLidos`,
// from LeProdutosAPedir). What the caller holds is neither created nor read again; a
// product it lacks goes the usual way.
QStringList IncluiItensAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                              const QString& filDestino, const std::vector<ItemAPedir>& itens, const QString& moeda,
                              int norc, const QHash<QString, int>& estoqueTravado,
                              const QHash<QString, ProdutoAPedir>& produtosLidos);

// What the to-order list works out of a product in a stock branch: its available and
// deposit stock and what it lacks without stock (promised less listed and ordered).
struct FaltaAPedir {
    int estoque = 0, semEstoque = 0;
};
// For a run of quotes in one transaction: locks the stock rows of `codigos` in
// `filEstoque` in the caller's transaction (created with every quantity 0 when missing)
// and reads, once, what IncluiItensAPedir works out of them, by code case-folded. Their
// origin flags come from `produtosLidos` (LeProdutosAPedir), else are read.
QHash<QString, FaltaAPedir> LeFaltasAPedir(db::Connection& conn, const QString& filEstoque, const QStringList& codigos,
                                           const QHash<QString, ProdutoAPedir>& produtosLidos);
// IncluiItensAPedir for an ordered quote of the branch `filEstoque` just written in the
// caller's transaction, whose items (reserved, none written down) are promised, and whose
// products the caller read with LeFaltasAPedir in the same transaction: no statement but
// the rows listed, `faltas` kept up with what the quote promised and what is listed. A
// product `faltas` lacks is read (and locked) first.
QStringList IncluiItensAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                              const QString& filDestino, const std::vector<ItemAPedir>& itens, const QString& moeda,
                              int norc, QHash<QString, FaltaAPedir>& faltas,
                              const QHash<QString, ProdutoAPedir>& produtosLidos);

} // namespace nvx::sales
