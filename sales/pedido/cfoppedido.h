#pragma once
#include "sales/pedido/cfop.h"

#include <QString>
#include <QStringList>

#include <memory>

// The CFOP and nature routines of the order engine as its callers use them: the
// party is the row the data module's CF stands on, the rest is read from the database.
namespace nvx::sales {

// What DefineCFOP reads that stays the same for every item of one document: the
// operation's row of TPOP (DM->OP positioned on it), the party on CF with the
// company, the free-trade-zone cities, the own imprints and the installation's code.
struct ContextoCFOP {
    OperacaoTPOP op;
    ParteCFOP parte;
    QStringList zfm, selos;
    QString base;
};
ContextoCFOP LeContextoCFOP(const QString& op, const QString& fj, const QString& uf, bool contribuinte);
// The CFOP of an item in that context, its product's facts given.
QString DefineCFOP(const ContextoCFOP& contexto, const ProdutoCFOP& produto, const QString& uso, bool st);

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

// While it lives, the routines above read the operation rows, the company's state and
// CNPJ, the free-zone cities, the seals and the base code once and keep them for the
// items of the loop it spans (one order's items); outside it they read them at every
// call. Only the product's own rows are read per item.
class LeituraCFOPPedido {
public:
    LeituraCFOPPedido();
    ~LeituraCFOPPedido();
    LeituraCFOPPedido(const LeituraCFOPPedido&) = delete;
    LeituraCFOPPedido& operator=(const LeituraCFOPPedido&) = delete;

    struct Dados;

private:
    std::unique_ptr<Dados> d_;
    Dados* anterior_;
};

} // namespace nvx::sales
