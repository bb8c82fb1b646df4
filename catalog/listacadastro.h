#pragma once
#include <QString>

namespace Bib {
struct CriteriosProduto;
}
namespace nvx::db {
class Query;
}

namespace nvx::catalog {

// The list of a registry's search: the product columns its grids show and the
// publisher its calculated fields read (code, ISBN, author, title, edition, year,
// status, currency, price, active flag, origin, publisher; the record page reads the
// whole row itself), the publisher's SHORTN and STATUS and the working branch's DISP,
// for the criteria, with `extra` added to the condition (" and ..."), ordered by
// `ordem` unless the search is by code. Rows are fetched as the grid shows them; a
// caller that shows the count asks the query.
void AbreListaCadastro(db::Query& q, const Bib::CriteriosProduto& k, const QString& extra, const QString& ordem);

} // namespace nvx::catalog
