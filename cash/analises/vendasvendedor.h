#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// One sale or sale return of the branch with its items summed, its salesperson's and
// customer's names joined once.
struct LinhaVendaVendedor {
    int nped = 0;
    QDate dtped; // the report shows the day only
    QString op, bx, cliente, nomeCliente, vendedor, nomeVendedor;
    int qtde = 0;
    Currency vlLista, vlVenda, vlOutros, vlFrete, vlPed;

    // -1 for a return or a return's cancellation: its figures subtract.
    int sinal() const;
    // "Venda", "VendCred", "Venda EF", "Dev Venda", "CancDevVd" or "CancVenda".
    QString operacao() const;
};

// Signed sums of some rows, with the discount over the list value.
struct SomaVendaVendedor {
    int qtde = 0;
    Currency lista, venda, frete, pedido;
    void soma(const LinhaVendaVendedor& l);
};

// (1 - sale / list) x 100; empty when the list value is 0. `negativo` turns the sign.
QString TextoDescontoPercentual(Currency venda, Currency lista, bool negativo = false);

QString SqlVendasVendedor(const FiltroVendas& filtro);

// The period's sales and returns of the branch (optionally of one salesperson), by
// salesperson (code order), date and order, read in one snapshot.
std::vector<LinhaVendaVendedor> consultaVendasVendedor(db::Connection& conn, const CriteriosVendas& criterios);
// The same with each order's items summed by the program (`somaNoPrograma`, as
// consultaVendasVendedor does on SQLite, the headers read in `partes` parts or as
// many as pay off: 0) or by the engine's statement of SqlVendasVendedor (as on
// PostgreSQL); the rows are the same.
std::vector<LinhaVendaVendedor> consultaVendasVendedor(db::Connection& conn, const CriteriosVendas& criterios,
                                                       bool somaNoPrograma, int partes = 0);

} // namespace nvx::cash
