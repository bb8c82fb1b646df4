/*
 * Lists own stock as stored in SDANT, with price and line value, and closes with a single total
 * line. The constructor does all the setup, and the cell and row rules keep a pointer to the
 * dataset, which must outlive the form. The row filter and the total are set separately and have
 * to agree on which rows count.
 */
#include "stock/inventario/tfrmrinv2.h"

#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "stock/balanco/bandasbalanco.h"
#include "stock/inventario/bandasinventario.h"
#include "stock/inventario/saidainventario.h"

namespace nvx::stock {

TFrmRInv2::TFrmRInv2(db::DataSet& ds, const QString& titulo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRInv2"));
    QR.title = QStringLiteral("Inventário");
    db::DataSet* d = &ds;
    const auto sdant = [](db::DataSet& x) { return double(InteiroRelInventario(x, "SDANT")); };
    // The member is handed on by address below, not the argument, so the text lasts as long as the
    // form does.
    cabecalho = titulo;
    MontaRelatorioBalanco(
        *this, d, &cabecalho,
        {{"Código", 0, 50, TextoBalanco(d, "NBOOK"), false},
         {"Descrição", 54, 360, TextoBalanco(d, "TITULO"), false},
         {"NCM", 418, 70, TextoBalanco(d, "NCM"), false},
         {"Qtde", 492, 60, NumeroRelInventario(d, "###,###", sdant), true},
         {"Preço R$", 556, 75, NumeroRelInventario(d, "###,##0.00", PrecoRelInventario), true},
         {"Total", 635, 83, NumeroRelInventario(d, "###,##0.00", [](db::DataSet& x) {
              return ValorInventario(InteiroRelInventario(x, "SDANT"), PrecoRelInventario(x));
          }), true}});
    // The sheets of the tax book: the counter starts at 1 and moves before every page,
    // so the first page is sheet 2.
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The box is 250 wide and ends at the right margin, so a longer number grows to the left.
    auto& folha = TitleBand1->addText(QStringLiteral("Folha"), {largura - 250, 62, 250, 16},
                                      [](const report::ReportContext& c) { return QVariant(QString::number(c.page + 1)); });
    folha.prefix = QStringLiteral("Folha: ");
    folha.font.setPixelSize(11);
    folha.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Own stock of zero or below is not listed, nor counted in the totals.
    DetailBand1->visibleWhen = [d](const report::ReportContext&) { return InteiroRelInventario(*d, "SDANT") > 0; };
    // The true flag keeps the sum in step with the filter above: SDANT values of 5, -2 and 3 give
    // a total of 8.
    const SomaRelInventario total = SomaColunaInventario(ds, "SDANT", true);
    LinhaResumoInventario(*this, 0, QStringLiteral("Total:"),
                          {{462, Bib::FormataNumero("###,##0", double(total.qtde))},
                           {628, Bib::FormataNumero("###,##0.00", total.valor)}});
}

} // namespace nvx::stock
