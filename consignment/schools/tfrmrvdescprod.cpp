/*
 * Prints quantity, list value and sales value per product, grouped by publisher, with the discount
 * granted and optionally the freight at the end. The summary option hides the product lines and
 * the publisher headers, leaving the footers.
 */
#include "consignment/schools/tfrmrvdescprod.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRVdEscProd::TFrmRVdEscProd(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEscProd", QStringLiteral("Vendas por Escola"), dados, o.titulo);
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 44},
                                     {"isbn1", "ISBN", 54, 90},
                                     {"title", "Descrição", 148, 310},
                                     {"qtde", "Qtde", 462, 50, 0},
                                     {"vdlista", "Valor Lista", 516, 90, 2},
                                     {"vendas", "Valor Venda", 610, 90, 2}});
    DetailBand1->visible = !o.resumido;
    auto& g = GrupoEditora(*this, dados, !o.resumido);
    Rotulo(*g.footer, QStringLiteral("LblTotalEd"), QStringLiteral("Total da Editora"), 148, 300);
    Rotulo(*QRBand1, QStringLiteral("LblTotais"), QStringLiteral("Totais:"), 148, 300);
    int n = 0;
    // One pass puts each field in the publisher footer (group 0) and in the report total (-1).
    // Both elements share the number n, which is raised only in the second call. Positions and
    // decimals must match the columns above.
    for (const auto& [campo, x, w, d] : {std::tuple{"qtde", 462, 50, 0}, {"vdlista", 516, 90, 2}, {"vendas", 610, 90, 2}}) {
        const QString c = QString::fromLatin1(campo);
        Soma(*this, *g.footer, QStringLiteral("Grupo%1").arg(n), c, x, w, 0, d);
        Soma(*this, *QRBand1, QStringLiteral("Total%1").arg(n++), c, x, w, -1, d);
    }
    LinhaDesconto(*this, "Desconto concedido:", QStringLiteral("vdlista"), QStringLiteral("vendas"), 516, 516, 22);
    // Room for totals, discount at y 22 and freight at y 44; the height is the same without
    // freight.
    QRBand1->height = 66;
    if (o.comFrete) {
        Rotulo(*QRBand1, QStringLiteral("LblFrete"), QStringLiteral("Frete"), 316, 190).rect.moveTop(44);
        // The freight is copied, since the options need not live until printing.
        auto& f = QRBand1->addText(QStringLiteral("Frete"), {516, 44, 90, 18}, [v = o.frete](const report::ReportContext&) {
            return QVariant(v);
        });
        f.decimals = 2;
        f.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

} // namespace nvx::consignment
