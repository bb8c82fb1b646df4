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

// The country a report is narrowed to: none (every country), the home country
// ("0": code 0 and no code together) or one code.
struct CriterioPais {
    enum Tipo { Todos, Nacional, Codigo } tipo = Todos;
    int codigo = 0;

    // The criterion typed: blank, "0" or a whole number; false for anything else.
    static bool le(const QString& texto, CriterioPais& c);
};

// One product of a country of origin (the country of its publisher's supplier row).
struct LinhaVendaPais {
    std::optional<int> pais; // none when the publisher has no country
    QString nomePais;        // "BRASIL" without a country, else the name in PAISES (empty when missing)
    QString shortn, nbook, isbn, titulo, autor, edicao;
    int disp = 0;
    int qtde = 0;
    Currency vdLista, vendas;
};

struct VendasPais {
    // By country (no country first, then by code), publisher's short name and title.
    std::vector<LinhaVendaPais> linhas;
    // The freight, IPI and other amounts of the period; only without a country.
    std::optional<Currency> outros;
};

// The statement of the lines with its values.
FragmentoSql ComandoVendasPorPais(const CriteriosVendas& criterios, const CriterioPais& pais);

// The branch's sales of the period per product by the country of its publisher.
// Products whose publisher is no supplier row are left out. Read in one snapshot.
VendasPais vendasPorPais(db::Connection& conn, const CriteriosVendas& criterios, const CriterioPais& pais);

} // namespace nvx::cash
