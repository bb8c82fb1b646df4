#pragma once
#include <QString>

// The CFOP and nature routines of the order engine as its callers use them: the
// party is the row the data module's CF stands on, the rest is read from the database.
namespace nvx::sales {

// The CFOP of an item of operation `op` for the party on CF, whose person kind and
// state are given; `produto` may be empty. Positions the data module's OP on the
// operation (opening it when closed). An operation missing from TPOP gives an
// empty CFOP.
QString DefineCFOP(const QString& op, const QString& fj, const QString& uf, const QString& produto,
                   const QString& uso, bool contribuinte, bool st);

// The nature of operation of `op` for the party on CF.
QString NaturezaZFM(const QString& op, const QString& fj);

// True when the product's stock in the logged-in branch is all consignment stock.
bool ProdutoConsignado(const QString& produto);

// `cfop` changed to its own-production counterpart when the product is of an own imprint.
QString CFOPProducaoPropria(const QString& cfop, const QString& produto);

} // namespace nvx::sales
