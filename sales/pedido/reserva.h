#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::sales {

// Adds `qtde` to RESERVA of the product at the logged-in branch (a negative quantity
// releases it), creating the stock row with every quantity 0 when missing; stamps the
// server time, flags the row for export with the origin flag given and clears its
// marketplace marks. The reserve is moved in the statement, so workstations reserving
// the same product at once add up. Runs in the caller's transaction when there is one.
void AtualizaReserva(db::Connection& conn, const QString& nbook, const QString& di, int qtde);

struct ItemReserva {
    QString nbook, di;
    int qtde = 0;
};

// AtualizaReserva for several items at once (an order's), in a few statements: the
// quantities of one product are added up.
void AtualizaReservas(db::Connection& conn, const std::vector<ItemReserva>& itens);
// The same with the marketplace codes read once beforehand (Bib::CodigosMarketplace),
// for a run that reserves many orders.
void AtualizaReservas(db::Connection& conn, const std::vector<ItemReserva>& itens, const QStringList& marketplaces);
// The same answering in `estoque`, when given, each product's available and deposit
// stock (DISP + DP) by code case-folded, as its row holds it once reserved (and, in the
// caller's transaction, locked): what IncluiItensAPedir reads next.
void AtualizaReservas(db::Connection& conn, const std::vector<ItemReserva>& itens, const QStringList& marketplaces,
                      QHash<QString, int>* estoque);

} // namespace nvx::sales
