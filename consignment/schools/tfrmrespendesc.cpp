/*
 * Lays out the summary report for one school in its constructor: publisher, name and two
 * quantities per record of the given dataset, with both quantities totalled at the end.
 */
#include "consignment/schools/tfrmrespendesc.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmResPendEsc::TFrmResPendEsc(db::DataSet& dados, const QString& subtitulo, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmResPendEsc", QStringLiteral("Resumo de Pendências de Compra por Escola"), dados, {QStringLiteral("Resumo de Pendências de Compra por Escola"), subtitulo});
    // Sep ends at 490 and Qtde starts at 494, which leaves a gap of 4 between the figures.
    catalog::AdicionaColunas(*this, {{"publisher", "", 0, 60}, {"nome", "", 62, 360}, {"qtsep", "Sep", 430, 60, 0}, {"qtde", "Qtde", 494, 60, 0}});
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitEditora"), QStringLiteral("Código/Nome da Editora"), 0, 420);
    Rotulo(*QRBand1, QStringLiteral("LblTotal"), QStringLiteral("Total:"), 300, 100);
    // Each sum reuses the position and width of its column, 430 and 494, so moving a column means
    // moving its total too.
    Soma(*this, *QRBand1, QStringLiteral("Sep"), QStringLiteral("qtsep"), 430, 60, -1, 0);
    Soma(*this, *QRBand1, QStringLiteral("Qtde"), QStringLiteral("qtde"), 494, 60, -1, 0);
}

} // namespace nvx::consignment
