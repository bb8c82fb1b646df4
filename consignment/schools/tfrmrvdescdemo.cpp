/*
 * Prints quantity and value sold beside quantity and value returned for each student, grouped by
 * grade. The summary option goes to GrupoSerie, and TotaisSerie then adds the sums of the four
 * columns.
 */
#include "consignment/schools/tfrmrvdescdemo.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRVdEscDemo::TFrmRVdEscDemo(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEscDemo", QStringLiteral("Vendas por Escola"), dados, o.titulo);
    GrupoSerie(*this, dados, o.resumido);
    catalog::AdicionaColunas(*this, {{"qtde", "Qtde", 330, 50, 0},
                                     {"valor", "Valor Vendas", 384, 90, 2},
                                     {"qtdev", "Qtde", 480, 50, 0},
                                     {"vldev", "Devolução", 534, 90, 2}});
    // Same fields, positions and decimals as the columns above; a column moved there must be moved
    // here too, or its total no longer stands beneath it.
    const QList<SomaSerie> somas{{"qtde", 330, 50, 0}, {"valor", 384, 90, 2}, {"qtdev", 480, 50, 0}, {"vldev", 534, 90, 2}};
    TotaisSerie(*this, somas, 0);
}

} // namespace nvx::consignment
