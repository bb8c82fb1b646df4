#pragma once
#include "platform/report/reportelement.h"

#include <QString>
#include <vector>

namespace nvx::db {
class DataSet;
}

namespace nvx::report {
class ReportBand;
}

namespace nvx::core {

class TFrmModRel;

// What the banded lists share: a title and subtitle under the company's heading,
// columns with their bold titles, and the texts of a row's fields.

// The title `titulo` (bold, centred) and the subtitle `subtitulo` of a list,
// printed under the company's heading of the report on every page; both are read
// when the page prints.
void TitulosLista(TFrmModRel& rel, const QString* titulo, const QString* subtitulo);

// The trimmed text of a column of the current row of `ds`, for a report element.
report::ReportElement::ValueFn TextoDoCampo(db::DataSet* ds, const char* campo);

// A money column of the current row of `ds` ("###,##0.00"), and a date one ("dd/MM/yyyy").
report::ReportElement::ValueFn ValorDoCampo(db::DataSet* ds, const char* campo);
report::ReportElement::ValueFn DataDoCampo(db::DataSet* ds, const char* campo);

// One column of a list: its bold title in the column header and its text in `banda`.
struct ColunaLista {
    const char* titulo;
    qreal x, largura;
    report::ReportElement::ValueFn texto;
    bool direita = false;
};
// The columns in order, named TitCol1.. and DetCol1..
void ColunasLista(TFrmModRel& rel, report::ReportBand& banda, const std::vector<ColunaLista>& colunas);

// "Imp" prints the report at once on its printer, saying so when the printer refuses
// it; any other kind shows it in the report viewer.
void SaidaRelatorio(TFrmModRel& rel, const QString& tipo);
// The same for a screen's two buttons: `imprimir` prints at once, else the viewer.
void MostraOuImprime(TFrmModRel& rel, bool imprimir);

} // namespace nvx::core
