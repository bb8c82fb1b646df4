#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::reports {

// The figures of the state ICMS return (GIA): the invoiced goods of a period summed
// by entry or exit and item CFOP, or by state, entry or exit and CFOP, over the items
// of customers, suppliers and branches. Cancelled invoices and cancelled operations
// never count; only the branch's own operations are summed.

struct LinhaGia {
    QString uf;   // only when grouped by state
    QString es, codfiscal;
    Currency vlfrete, baseicms, impicms, impipi, baseicmsst, impicmsst, vlcontabil;

    // The accounting value: goods, freight, IPI and ICMS substitution.
    Currency valorContabil() const { return vlcontabil + vlfrete + impipi + impicmsst; }
    // What was not taxed: the accounting value less the ICMS base.
    Currency isentas() const { return valorContabil() - baseicms; }
};

// Each CFOP once per group, with the whole amount of the three item tables.
std::vector<LinhaGia> ResumoGia(db::Connection& conexao, const QDate& inicio, const QDate& fim, const QString& filial,
                                bool porEstado);

// The workbook of the summary: the title in row 1, the headings in row 2 and one row
// per summary row from row 3, amounts as numbers with two decimals. False when it
// could not be written (an earlier file of that name stays as it was).
bool PlanilhaGIA(const QString& caminho, const std::vector<LinhaGia>& linhas, bool porEstado, const QString& titulo);

} // namespace nvx::fiscal_export::reports
