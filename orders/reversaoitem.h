#pragma once
#include "platform/base/currency.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace nvx::db {
class Connection;
}

// What cancelling an order and writing off an item not served both undo on a quote
// item: its open part split from the invoiced part, and the supplier to-order list
// shrunk by what no longer has to be bought. No screen and no transaction here: they
// write in the caller's transaction and raise on failure.
namespace nvx::orders {

// Another workstation changed the order or item since it was read: nothing of the
// action is kept and the list is to be filtered again.
class AlteradoEmOutraEstacao : public std::runtime_error {
public:
    AlteradoEmOutraEstacao();
};

// The discount percent of a unit price against its list price; 0 without list price.
double DescontoItem(Currency prlista, Currency prunit);

// A quote item as it was read, for the conditional writes.
struct ItemOrc {
    int NREG = 0;
    int NPED = 0;
    QString NBOOK, DI, FILIAL, SHORTN, BAIXA;
    int QTDE = 0, QTBAIXA = 0, QTSEP = 0;
    Currency PRLISTA, PRUNIT;
};

// The items of order `nped` in item table `tabela` ("orc", "reserva", "pedfor",
// "pedfil"), by item number; QTSEP only for quotes.
std::vector<ItemOrc> LeItens(db::Connection& c, const QString& tabela, int nped);

// The open part of a partly invoiced item (QTDE − QTBAIXA) moved to a new ORC row
// with status `baixa`, the item kept with its invoiced part as "F". The item is
// changed only in the state it was read in; otherwise AlteradoEmOutraEstacao.
void DivideItemParcial(db::Connection& c, const ItemOrc& item, const QString& baixa);

// Removes `qtde` of product `nbook` from the to-order list of branch `filial` (PEDFOR
// rows with NPED 0, oldest first): a row larger than what is left is reduced, any
// other deleted. Each row is changed from the quantity read, so two workstations
// shrinking it at once take what is there once.
void ReduzListaAPedir(db::Connection& c, const QString& nbook, const QString& filial, int qtde);

} // namespace nvx::orders
