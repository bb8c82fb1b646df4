#pragma once
#include "platform/report/reportelement.h"

#include <QString>
#include <initializer_list>

namespace nvx::db {
class DataSet;
}

namespace nvx::core {

class TFrmModRel;

// What the banded lists lay out alike: a title line under the company's heading,
// columns with their bold headers over the detail band, and the way out to the
// viewer or the printer.

// The bold centred title, read from `titulo` when the page prints.
void TituloRelatorio(TFrmModRel& r, const QString* titulo);

struct ColunaRelatorio {
    const char* titulo; // UTF-8; empty: no header
    qreal x, largura;
    report::ReportElement::ValueFn valor;
    bool direita = false;
};
// The columns over the report's data: header "Tit" + n in the column header, text
// "Det" + n in the detail band (n from 1).
void ColunasRelatorio(TFrmModRel& r, std::initializer_list<ColunaRelatorio> colunas);

// The trimmed text of a field of the current row of `ds`; a number by `mascara`
// ("###,##0.00"), empty for a null field.
report::ReportElement::ValueFn TextoCampo(db::DataSet* ds, const char* campo);
report::ReportElement::ValueFn NumeroCampo(db::DataSet* ds, const char* campo, const char* mascara);

// `imprime`: straight to the report's printer, telling the user when it refuses
// the job; otherwise the viewer.
void MostraRelatorio(TFrmModRel& r, bool imprime);

} // namespace nvx::core
