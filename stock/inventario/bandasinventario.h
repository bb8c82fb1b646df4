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

// What the three inventory reports lay out alike beside the stock-take's heading and
// columns (MontaRelatorioBalanco): the summary lines and the figures of the rows.
namespace nvx::stock {

// A summary line: its label and the texts of its figures at their places.
void LinhaResumoInventario(core::TFrmModRel& r, int linha, const QString& rotulo,
                           const std::vector<std::pair<qreal, QString>>& valores);
// A figure of the current row by a number pattern.
report::ReportElement::ValueFn NumeroRelInventario(db::DataSet* d, const char* padrao,
                                                   std::function<double(db::DataSet&)> valor);
// The sum of a quantity column over the rows and of its value at each row's price;
// with `soPositivos` only the rows where it is above zero.
struct SomaRelInventario {
    qint64 qtde = 0;
    double valor = 0;
};
SomaRelInventario SomaColunaInventario(db::DataSet& ds, const char* campo, bool soPositivos);
// A field of the current row as a number.
int InteiroRelInventario(db::DataSet& d, const char* campo);
double PrecoRelInventario(db::DataSet& d);

} // namespace nvx::stock
