#pragma once
#include "platform/report/reportband.h"

#include <QString>
#include <vector>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}

// What the three inventory reports lay out alike: the heading under the letterhead,
// the columns with their bold titles over the rows of the inventory table, and the
// summary lines.
namespace nvx::stock {

struct ColunaRelInventario {
    const char* titulo;
    qreal x, largura;
    report::ReportElement::ValueFn valor;
    bool direita;
};

void MontaRelatorioInventario(core::TFrmModRel& r, db::DataSet* d, const QString& cabecalho,
                              const std::vector<ColunaRelInventario>& colunas);
// A summary line: its label and the texts of its figures at their places.
void LinhaResumoInventario(core::TFrmModRel& r, int linha, const QString& rotulo,
                           const std::vector<std::pair<qreal, QString>>& valores);
// A column of the current row: trimmed text, or an integer or money by a pattern.
report::ReportElement::ValueFn TextoRelInventario(db::DataSet* d, const char* campo);
report::ReportElement::ValueFn NumeroRelInventario(db::DataSet* d, const char* padrao,
                                                   std::function<double(db::DataSet&)> valor);
// A field of the current row as a number.
int InteiroRelInventario(db::DataSet& d, const char* campo);
double PrecoRelInventario(db::DataSet& d);

} // namespace nvx::stock
