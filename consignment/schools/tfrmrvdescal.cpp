/*
 * Prints quantity, list value and sales value per student, grouped by grade, with a discount line
 * worked out from the two values. The summary option goes to GrupoSerie, which receives it before
 * the columns and totals are added.
 */
#include "consignment/schools/tfrmrvdescal.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRVdEscAl::TFrmRVdEscAl(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEscAl", QStringLiteral("Vendas por Escola"), dados, o.titulo);
    GrupoSerie(*this, dados, o.resumido);
    catalog::AdicionaColunas(*this, {{"qtde", "Qtde", 330, 50, 0},
                                     {"vdlista", "Valor Lista", 384, 90, 2},
                                     {"vendas", "Valor Venda", 480, 90, 2}});
    // These positions repeat the columns above, so change both lists together.
    TotaisSerie(*this, {{"qtde", 330, 50, 0}, {"vdlista", 384, 90, 2}, {"vendas", 480, 90, 2}}, 22);
    LinhaDesconto(*this, "Desconto:", QStringLiteral("vdlista"), QStringLiteral("vendas"), 384, 480, 22);
}

} // namespace nvx::consignment
