#pragma once
#include "platform/db/transaction.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::stock {

// The product as a stock posting sees it.
struct ProdutoEstoque {
    QString nbook;
    QString di;
    QString tpprod;
    QString moeda;
    double list = 0;
    double sellpr = 0;
    double prcusto = 0;
    // The publisher's short name when the caller has read it with the product (a run
    // of many items); otherwise the item's insert reads it.
    bool shortnLido = false;
    QString shortn;
};

// A stock-entry operation at the working branch: the CTR header (operation "G",
// direction "E", the branch as party, kind "X", the user, the workstation's date and
// time, the note) numbered from the counter of CTR, its MOVFIL items one per
// product added, and the value stored on the header by fecha(). One business step:
// it opens its own transaction (a savepoint inside the caller's), fecha() commits
// it, and an entry dropped before fecha() or a failure leaves nothing of it.
class EntradaEstoque {
public:
    EntradaEstoque(db::Connection& conn, const QString& obs);

    int nped() const { return nped_; }
    // Adds `qtde` of the product to DISP at the branch ("Acervo": only what is missing
    // to reach `qtde`), creating the stock row with every quantity 0 when missing and
    // flagging it for export, with the location when given; a quantity above 0 becomes
    // an item. Answers the item's value (quantity times list price, cut to cents), 0
    // without one.
    double soma(const ProdutoEstoque& p, const QString& modo, const QString& local, int qtde);
    // Stores the value on the header and commits the entry.
    void fecha(double valor);

private:
    db::Connection& conn_;
    db::Transaction transacao_;
    // The server time of the entry and the marketplace codes, read once for all items.
    QDateTime agora_;
    QStringList marketplaces_;
    int nped_ = 0;
};

// Records the product's location at the working branch without moving its quantity
// (the stock row created when missing and flagged for export).
void GravaLocalEstoque(db::Connection& conn, const ProdutoEstoque& p, const QString& local);

// The header of an adjustment at the working branch ("G"/"E", "H"/"S", "B"/"E", ...),
// numbered from the counter of CTR, dated by the server, valued 0 until the caller
// stores the total; the party is the branch unless `cliforn` is given ("DP", the
// branch's deposit). Answers its number.
int CabecalhoAjuste(db::Connection& conn, const QString& op, const QString& es, const QString& obs,
                    const QString& cliforn = QString());
// One adjustment item of the header: `preco` (in the product's currency) and the
// cost converted to reais, list and unit price alike, the value cut to cents, the
// publisher's short name. Answers quantity times unit price, not cut.
double ItemAjuste(db::Connection& conn, int nped, const ProdutoEstoque& p, const QString& es, int qtde, double preco);

// Quantity times unit price cut (not rounded) to whole cents.
double ValorCentavos(int qtde, double preco);

// One stock adjustment at the working branch in one transaction: a header "G"/"E"
// for a positive quantity or "H"/"S" for a negative one, valued at quantity times
// sale price in reais, one MOVFIL item priced in reais, DISP moved in the statement
// with the row's DI set by the product's currency. Answers the header's number.
int AjustaEstoque(db::Connection& conn, const ProdutoEstoque& p, int qtde, const QString& obs);

} // namespace nvx::stock
