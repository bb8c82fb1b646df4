#pragma once
#include "core/forms/tfrmmodrel.h"

#include <initializer_list>

namespace nvx::stock {

// A column of the stock movement reports: its group heading (on the first column of
// the group), heading, place, field ("VALOR": DISP times PRECO) and whether the
// summary band "Totais do período:" sums it.
struct ColunaMovEst {
    const char* grupo; // UTF-8; nullptr: inside the group begun before
    const char* titulo;
    qreal x, largura;
    const char* campo;
    bool numero = true;
    bool soma = true;
    const char* mascara = "###,##0";
};

// Lays the report out (landscape) over `d`: the title line read from `titulo`, the
// group headings above the column headings, the columns and the summary band, whose
// totals are summed over the rows in memory as they are now.
void MontaRelatorioMovimento(core::TFrmModRel& r, db::DataSet* d, const QString* titulo,
                             std::initializer_list<ColunaMovEst> colunas, qreal larguraGrupo);

} // namespace nvx::stock
