#pragma once
#include "platform/base/currency.h"

#include <QString>

namespace nvx::sales {
class TelaPedido;
}

// The items of a quote or reservation put into the order screen's item buffer
// (DM->AuxPed) for a sale, each linked to its source row so that the posting writes
// the source off, and added to the header buffer's totals.
namespace nvx::orders {

// A source item with its product, as the sale takes it.
struct ItemVenda {
    int NREG = 0;
    QString NBOOK;
    int QTDE = 0;
    Currency PRLISTA, PRUNIT;
    QString FILIAL, DI, SHORTN;
    // The product.
    double PRCUSTO = 0;
    QString MOEDA, TPPROD, ISBN1, AUTHOR, TITLE, EDITION, ANO;
};

// Appends one source item of operation `vOP` ("O" quote, "R" reservation): the cost
// in reais, the source's prices with the discount they make (0 without list price),
// the value rounded to cents.
void IncluiItVenda(const ItemVenda& item, const QString& vOP);

// Appends the items of order `vNPed` (ORC for `vOp` "O", else RESERVA) that `Tipo`
// takes: "Normal" the open ones, "Pago" those reserved by a down payment. An item the
// branch's stock (DISP + DP) does not cover is left out; for "Normal" the user is
// asked per item, or, when the company blocks sales without stock, told of them all
// in one message. Answers how many were appended.
int IncluiVenda(const QString& vOp, const QString& Tipo, int vNPed);

// True when the order screen saved the sale: its "&Gravar" is off and it answers
// the number of a stored sale header (an error after the button went off is no sale).
bool VendaGravada(const sales::TelaPedido& tela);

// Closes the source order `nped` of operation `vOp` of a direct sale ("F") once none
// of its items is still open; an order with items left out stays as it was, their
// reservations kept. True when it was closed.
bool FechaOrigemVenda(const QString& vOp, int nped);

} // namespace nvx::orders
