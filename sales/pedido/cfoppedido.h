#pragma once
#include <QString>

#include <memory>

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
