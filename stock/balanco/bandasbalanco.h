#pragma once
#include "core/forms/colunasrelatorio.h"
#include "platform/report/reportband.h"

#include <QString>
#include <initializer_list>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}

// What the stock-take's two reports lay out alike.
namespace nvx::stock {

using ColunaBalanco = core::ColunaRelatorio;

// The report over `d`: the title line (the text `titulo` holds when it prints) and
// the columns with their bold headers.
void MontaRelatorioBalanco(core::TFrmModRel& r, db::DataSet* d, const QString* titulo,
                           std::initializer_list<ColunaBalanco> colunas);
// A text field of the current row, trimmed.
report::ReportElement::ValueFn TextoBalanco(db::DataSet* d, const char* campo);
// The publisher's name of the current row (the rows' "nome").
QString NomeEditoraBalanco(db::DataSet* d);

} // namespace nvx::stock
