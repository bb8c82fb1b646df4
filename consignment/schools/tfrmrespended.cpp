/*
 * Lays out the summary report by publisher in its constructor: one row per record of the dataset
 * it is given, and a closing total of qtde.
 */
#include "consignment/schools/tfrmrespended.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmResPendEd::TFrmResPendEd(db::DataSet& dados, const QString& subtitulo, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmResPendEd", QStringLiteral("Resumo de Pendências de Compra por Editora"), dados, {QStringLiteral("Resumo de Pendências de Compra por Editora"), subtitulo});
    // The first two columns have no title of their own because the single heading added next spans
    // both.
    catalog::AdicionaColunas(*this, {{"publisher", "", 0, 60}, {"nome", "", 62, 360}, {"qtde", "Qtde", 430, 60, 0}});
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitEditora"), QStringLiteral("Código/Nome da Editora"), 0, 420);
    Rotulo(*QRBand1, QStringLiteral("LblTotal"), QStringLiteral("Total:"), 300, 100);
    // Position 430 and width 60 repeat those of the qtde column, so the sum prints beneath it;
    // change them together.
    Soma(*this, *QRBand1, QStringLiteral("Total"), QStringLiteral("qtde"), 430, 60, -1, 0);
}

} // namespace nvx::consignment
