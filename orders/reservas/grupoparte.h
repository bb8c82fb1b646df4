#pragma once
#include <QtGlobal>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::report {
class ReportBand;
}

// The party groups of the ordered and owed products reports.
namespace nvx::orders {

// The sum of the field qtde printed bold in `banda` from `esquerda` over 100 points,
// cleared after the footer of group `grupo` (-1: never).
void SomaQtde(core::TFrmModRel& r, report::ReportBand& banda, const char* nome, int grupo, qreal esquerda);

// Groups the rows by party (cliforn and nome): a header with `rotulo` and the code and
// name, "Contato:" with contato and the phone column `telefone`; a footer with
// `rotuloTotal`, the party's name and its sum of qtde; the summary "Total pedido:"
// with the sum of every row. The sums end at `fimSoma`.
void AgrupaPorParte(core::TFrmModRel& r, const char* rotulo, const char* telefone, const char* rotuloTotal, qreal fimSoma);

} // namespace nvx::orders
