/*
 * Lays out the detailed report of open items by publisher in its constructor. Columns, a date
 * field and a publisher group are placed on the bands, and qtde is summed in the group footer and
 * again at the end of the report.
 */
#include "consignment/schools/tfrmrpended.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRPendEd::TFrmRPendEd(db::DataSet& dados, const QString& subtitulo, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRPendEd", QStringLiteral("Pendências de Compra por Editora"), dados, {QStringLiteral("Pendências de Compra por Editora"), subtitulo});
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 44},
                                     {"isbn1", "ISBN", 54, 76},
                                     {"title", "Descrição", 132, 230},
                                     {"qtde", "Ped", 364, 34, 0},
                                     {"reserva", "Res", 400, 34, 0},
                                     {"disp", "Disp", 436, 34, 0}});
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitData"), QStringLiteral("Data"), 476, 62);
    // The date goes through CampoData instead of a plain column, so its heading and field are
    // placed by hand at the same 476 and 62. That ends at 538, just before the order number at
    // 540.
    DetailBand1->addText(QStringLiteral("dtped"), {476, 2, 62, 18}, CampoData(QStringLiteral("dtped")));
    catalog::AdicionaColunas(*this, {{"nped", "Pedido", 540, 56, 0}, {"fornec", "Fornec", 604, 110}});
    auto& g = GrupoEditora(*this, dados);
    Rotulo(*g.footer, QStringLiteral("LblTotalEd"), QStringLiteral("Total da Editora"), 200, 160);
    // Only the ordered quantity is totalled, at the 364 and 34 of its column; reserva and disp
    // print per item without a sum.
    Soma(*this, *g.footer, QStringLiteral("TotalEd"), QStringLiteral("qtde"), 364, 34, 0, 0);
    Rotulo(*QRBand1, QStringLiteral("LblTotal"), QStringLiteral("Total do Relatório:"), 200, 160);
    Soma(*this, *QRBand1, QStringLiteral("Total"), QStringLiteral("qtde"), 364, 34, -1, 0);
}

} // namespace nvx::consignment
