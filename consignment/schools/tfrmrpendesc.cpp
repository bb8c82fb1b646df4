/*
 * Lays out the purchase pendencies of a school as a printed report with one detail line per
 * record, grouped by publisher. The constructor does all the work: it binds the dataset and
 * titles, adds the columns, opens the publisher group and then places the sums in the group footer
 * and in the closing band.
 */
#include "consignment/schools/tfrmrpendesc.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRPendEsc::TFrmRPendEsc(db::DataSet& dados, const QString& subtitulo, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRPendEsc", QStringLiteral("Pendências de Compra"), dados, {QStringLiteral("Pendências de Compra"), subtitulo});
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 44},
                                     {"isbn1", "ISBN", 54, 76},
                                     {"title", "Descrição", 132, 300},
                                     {"qtde", "Qtde", 436, 44, 0},
                                     {"qtsep", "Sep", 484, 44, 0},
                                     {"reserva", "Res", 532, 44, 0},
                                     {"disp", "Disp", 580, 44, 0},
                                     {"qtped", "Ped", 628, 44, 0}});
    auto& g = GrupoEditora(*this, dados);
    Rotulo(*g.footer, QStringLiteral("LblTotalEd"), QStringLiteral("Total da Editora"), 250, 160);
    // Group 0 restarts the sum at each publisher, while the -1 used on QRBand1 runs over the whole
    // report. The x and width repeat those of the column, so move both together.
    Soma(*this, *g.footer, QStringLiteral("QtdeEd"), QStringLiteral("qtde"), 436, 44, 0, 0);
    Soma(*this, *g.footer, QStringLiteral("SepEd"), QStringLiteral("qtsep"), 484, 44, 0, 0);
    Rotulo(*QRBand1, QStringLiteral("LblTotal"), QStringLiteral("Total do Relatório:"), 250, 160);
    Soma(*this, *QRBand1, QStringLiteral("Qtde"), QStringLiteral("qtde"), 436, 44, -1, 0);
    Soma(*this, *QRBand1, QStringLiteral("Sep"), QStringLiteral("qtsep"), 484, 44, -1, 0);
}

} // namespace nvx::consignment
