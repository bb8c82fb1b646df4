#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

// What a supplier's consigned books ask to be settled: per product, what the branch
// still holds against what it received in consignment and did not return.
namespace nvx::orders {

struct CriteriosAcerto {
    QString fornecedor;
    QString filial;
    QDate desde;           // headers dated after this day
    int nfConsig = 0;      // one consignment invoice (0: every entry since `desde`)
    bool acertoTotal = false;
    bool soFilial = false; // stock of the branch only
};

struct LinhaAcerto {
    QString nbook, titulo, fornec, publisher, di, tpprod, isbn1;
    double prunit = 0;  // highest unit price of the supplier's open entries
    int tconsig = 0;    // open consignment of every supplier
    int csg = 0;        // open consignment of this supplier
    int disp = 0, exame = 0, ev = 0, qtped = 0;
    int devsimb = 0;    // on pending symbolic returns to this supplier
    int qtde = 0;       // to settle
};

struct ResultadoAcerto {
    QList<LinhaAcerto> linhas; // by title
    QStringList semEstoque;    // products without any stock row (evaluated with zeros)
};

// The quantities of each product on the supplier's pending symbolic returns (open
// "Q" items of the branch after `desde`, of the invoice `nfConsig` when given).
QHash<QString, int> DevolucoesSimbolicasPendentes(db::Connection& c, const CriteriosAcerto& k);

// The settlement list: the supplier's open consignment, every supplier's open
// consignment and the stock sums read in three grouped statements and joined here.
ResultadoAcerto MontaAcerto(db::Connection& c, const CriteriosAcerto& k, const QHash<QString, int>& devsimb);

} // namespace nvx::orders
