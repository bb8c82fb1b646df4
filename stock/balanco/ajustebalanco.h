#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::stock {

// The products a stock-take adjustment changes, for the place and the sheet of the
// branch's stock-take (kind and group read from EMPRESA).
struct LinhaBalanco {
    QString nbook, di, tpprod, moeda;
    double list = 0, prcusto = 0;
    QString shortn; // the publisher's short name (null without one)
    int estoque = 0;  // DISP or DP; 0 for a product without a stock row
    int contado = 0;  // the sheet's count; 0 when not counted
    bool semLinha = false; // counted only: no stock row in the branch
};

struct SelecaoBalanco {
    QList<LinhaBalanco> linhas;   // by product code
    QStringList foraDoBalanco;    // counted, but outside the stock-take's kind
};

// The stock rows of the stock-take (kind 1 the section, kind 2 the publisher, 0
// every product) whose stock differs from the count, with the counted products that
// have no stock row in the branch; `trava` locks the stock rows read, in product-code
// order, for the adjustment.
SelecaoBalanco SelecionaBalanco(db::Connection& conn, const QString& filial, bool deposito, int folha,
                                bool trava = false);

struct ResultadoBalanco {
    QList<int> npeds;             // the headers written, in order
    int itens = 0;
    QStringList foraDoBalanco;    // "Produtos contados fora do balanço"
};

// Sets the shop's (DISP) or the deposit's (DP) stock of the branch to the sheet's
// count in one transaction: the rows are locked and read, the differences posted as
// "B"/"C" headers for the shop and "B"+"9" / "C"+"A" pairs with "DP" for the deposit
// (a header only when it gets items), each with its items and stock moves, then
// commit. A failure keeps nothing.
ResultadoBalanco AjusteBal(db::Connection& conn, bool deposito, int folha,
                           const std::function<void(int feitos, int total)>& progresso = {});

} // namespace nvx::stock
