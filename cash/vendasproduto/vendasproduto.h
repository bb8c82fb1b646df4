#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QString>
#include <optional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// One product of the sales by product, with its publisher's name and the product's
// current stock in the branch (blank when missing).
struct LinhaVendaProduto {
    QString editora, nomeEditora, nbook, isbn, titulo, autor, edicao, volume;
    int disp = 0;
    int qtde = 0;
    Currency vdLista, vendas;
};

// One product, salesperson and customer of the sales by product and salesperson.
struct LinhaVendaProdutoVendedor {
    QString editora, nomeEditora, nbook, isbn, titulo, edicao, vendedor, nomeVendedor, cliente, nomeCliente;
    int qtde = 0;
    Currency vendas;
};

struct VendasProduto {
    std::vector<LinhaVendaProduto> linhas;
    // The freight, IPI and other amounts of the period's headers: only without a
    // publisher, a salesperson and a person filter.
    std::optional<Currency> outros;

    Currency somaVendas() const;
    Currency somaLista() const;
    int somaQtde() const;
    // "Vendas do Período:": the sales plus the other amounts.
    Currency vendasDoPeriodo() const;
    // The discount over the list value in percent; 0 when the list sum is 0.
    double percentualDesconto() const;
};

// The statements of the two groupings, bound with the filter's values (completo()),
// and the filter of the other amounts of "Produto".
QString SqlVendasProduto(const FiltroVendas& filtro, bool ordemTitulo);
// The lines of SqlVendasProduto as the engine groups and orders them (PostgreSQL's
// way, and the rows the program's own sums on SQLite are compared with).
std::vector<LinhaVendaProduto> LinhasDoComando(db::Connection& conn, const FiltroVendas& filtro, bool ordemTitulo);
QString SqlVendasProdutoVendedor(const FiltroVendas& filtro);
// The lines of SqlVendasProdutoVendedor as the engine groups and orders them
// (PostgreSQL's way).
std::vector<LinhaVendaProdutoVendedor> LinhasVendedorDoComando(db::Connection& conn, const FiltroVendas& filtro);
// The same lines with the items summed in the program (SomaItensPorChave, in
// `partes` parts, 0 for as many as pay off), the registry's texts and the names read
// once per code found, and the lines sorted here in the statement's order (SQLite's
// way: its grouping and joins per line cost several times this).
std::vector<LinhaVendaProdutoVendedor> LinhasVendedorNoPrograma(db::Connection& conn, const FiltroVendas& filtro,
                                                                int partes = 0);
FiltroVendas FiltroOutrosValores(const CriteriosVendas& criterios);

// The sales by product of one run, read in one snapshot. `ordemTitulo` is the
// company's ORDEMPED 'T': title before author within a publisher.
VendasProduto consultaVendasProduto(db::Connection& conn, const CriteriosVendas& criterios, bool ordemTitulo);

// The sales by product, salesperson and customer, ordered by publisher, title,
// edition, salesperson and customer.
std::vector<LinhaVendaProdutoVendedor> consultaVendasProdutoVendedor(db::Connection& conn,
                                                                      const CriteriosVendas& criterios);

} // namespace nvx::cash
