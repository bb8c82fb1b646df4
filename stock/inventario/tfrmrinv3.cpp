/*
 * Builds the printed list of consigned goods. One call lays out six columns over the caller's
 * rows, a condition on the detail band leaves out rows without consigned units, and a summary line
 * prints the totals. The column callbacks read whatever row is current when the report runs, so
 * the dataset must outlive the form.
 */
#include "stock/inventario/tfrmrinv3.h"

#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "stock/balanco/bandasbalanco.h"
#include "stock/inventario/bandasinventario.h"
#include "stock/inventario/saidainventario.h"

namespace nvx::stock {

TFrmRInv3::TFrmRInv3(db::DataSet& ds, const QString& titulo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRInv3"));
    QR.title = QStringLiteral("Inventário de Consignados");
    db::DataSet* d = &ds;
    // The layout call below takes the address of this member and not of the parameter, so the
    // heading lives as long as the form.
    cabecalho = titulo;
    MontaRelatorioBalanco(
        *this, d, &cabecalho,
        {{"Código", 0, 50, TextoBalanco(d, "NBOOK"), false},
         {"Descrição", 54, 360, TextoBalanco(d, "TITULO"), false},
         {"NCM", 418, 70, TextoBalanco(d, "NCM"), false},
         {"Qtde", 492, 60, NumeroRelInventario(d, "###,##0", [](db::DataSet& x) {
              return double(InteiroRelInventario(x, "CONSIG"));
          }), true},
         {"Preço R$", 556, 75, NumeroRelInventario(d, "###,##0.00", PrecoRelInventario), true},
         {"Total", 635, 83, NumeroRelInventario(d, "###,##0.00", [](db::DataSet& x) {
              return ValorInventario(InteiroRelInventario(x, "CONSIG"), PrecoRelInventario(x));
          }), true}});
    DetailBand1->visibleWhen = [d](const report::ReportContext&) { return InteiroRelInventario(*d, "CONSIG") > 0; };
    // The totals run over every row, those not listed included.
    const SomaRelInventario total = SomaColunaInventario(ds, "CONSIG", false);
    // Both totals are formatted here, in the constructor, so later changes to the rows do not
    // reach this line.
    LinhaResumoInventario(*this, 0, QStringLiteral("Total:"),
                          {{462, Bib::FormataNumero("###,##0", double(total.qtde))},
                           {628, Bib::FormataNumero("###,##0.00", total.valor)}});
}

} // namespace nvx::stock
