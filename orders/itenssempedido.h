#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
class Query;
}

// The to-order list of a branch (PEDFOR rows with NPED 0) as the purchase proposal
// reads and changes it, without UI. Each change is one business step.
namespace nvx::orders {

// Opens `q` on the branch's to-order rows with their product, the short name of the
// product's supplier (`fornec`) and the stock of the product in every other branch,
// DISP + DP - RESERVA (`estfil`), by publisher short name and title. One statement,
// the branch bound.
void AbreItensSemPedido(db::Query& q, const QString& filial);

// A row typed by hand.
struct ItemManual {
    QString nbook;
    int qtde = 0;
    double prlista = 0; // in reais
    double prunit = 0;
    QString moeda;      // the product's currency code (its DI follows from it)
    QString filial;     // branch the product is wanted for
    QString filorigem;  // branch whose list holds the row
    QString shortn;
    QString digitado;   // the code as typed, for the log
};

// Inserts the row (discount and value from its prices), creates the product's stock
// row in the ordering branch when missing and writes the "IncItSPed" log row, in one
// transaction. Raises on failure, leaving nothing.
void IncluiItemManual(db::Connection& c, const ItemManual& item);

// Deletes the to-order row `nreg` while it is still unordered and writes the
// "ExcItSPed" log row, in one transaction. False when the row was no longer on the list
// (another workstation ordered or deleted it): nothing is written.
bool ExcluiItemSemPedido(db::Connection& c, int nreg, const QString& nbook, int qtde);

// The rows of `nregs` still on a to-order list.
QList<int> AindaSemPedido(db::Connection& c, const QList<int>& nregs);

// The open order (no send state) of the party, operation ("P" or "X") and branch,
// the first by number.
struct PedidoAbertoParte {
    int nped = 0;
    QDate dtped;
};
std::optional<PedidoAbertoParte> PedidoAbertoDaParte(db::Connection& c, const QString& cliforn, const QString& op,
                                                     const QString& filial);

// The prices of a to-order row going into an order. `disc` is the product's discount,
// `descn` the normal discount of its supplier (when registered), `cotacao` the rate of
// its currency (1 for reais); mode "P" supplier order, "X" branch order.
struct PrecoItem {
    double prlista = 0;
    double prunit = 0;
    double desconto = 0;
};
PrecoItem PrecoItemPedido(const QString& modo, bool emReais, double prlistaLinha, double list, double sellpr,
                          double disc, double descn, double cotacao);

} // namespace nvx::orders
