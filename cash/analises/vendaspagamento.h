#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// Which headers the sales by payment form count: all, the invoiced ones (a fiscal
// document number above 0) or those not invoiced.
enum class StatusVendas { Todas, Faturadas, NaoFaturadas };

struct LinhaVendaPagamento {
    QString fpg, nome; // the payment form's code and its name in FPG (empty when missing)
    Currency total;
    // The share of the report's total, in percent; 0 when the total is 0.
    double percentual = 0;
};

struct VendasPagamento {
    // Largest payment form first.
    std::vector<LinhaVendaPagamento> linhas;
    // "Total do período:", the sum of the lines: the shares add up to 100.
    Currency total;
};

// The statement of the lines with its values.
FragmentoSql ComandoVendasPorPagamento(const CriteriosVendas& criterios, StatusVendas status);

// The branch's sales of the period per payment form, of one event when the criteria
// name one. Read in one snapshot.
VendasPagamento vendasPorPagamento(db::Connection& conn, const CriteriosVendas& criterios, StatusVendas status);

} // namespace nvx::cash
