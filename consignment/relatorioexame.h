#pragma once
#include "platform/report/reportelement.h"

#include <QString>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}
namespace nvx::report {
class ReportBand;
}

// What the reports of the books on exam lay out alike.
namespace nvx::consignment {

// The report over `d` (A4 landscape when `paisagem`) under its two title lines, read
// when the page prints.
void IniciaRelatorioExame(core::TFrmModRel& r, db::DataSet* d, const QString* titulo, const QString* subtitulo,
                          bool paisagem = false);
// The nine item columns "#Livro" ... "Preço" over the items of AbreItensExame.
void ColunasItensExame(core::TFrmModRel& r, db::DataSet* d);
// A bold total line in `banda`: `rotulo`, the open quantities under "Qtde" and their
// value, summed over the rows since group `grupo` last printed (-1: all).
void TotaisExame(core::TFrmModRel& r, report::ReportBand& banda, const QString& rotulo, int grupo, qreal xRotulo,
                 qreal xQtde, qreal xValor, const char* prefixo);
// The contact, home phone and work phone of the row's customer, two blanks apart.
QString ContatoExame(db::DataSet* d);

} // namespace nvx::consignment
