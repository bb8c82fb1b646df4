/*
 * Prints school sales as one line per record with its percentage of the whole, then a total and,
 * on request, the freight. The dataset is read twice: the constructor adds up the values first,
 * and the report walks the records again when it runs, so the dataset must outlive the form.
 */
#include "consignment/schools/tfrmrvdesc.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRVdEsc::TFrmRVdEsc(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEsc", QStringLiteral("Vendas por Escola"), dados, o.titulo);
    double total = 0;
    // The share on the first line already needs the grand total, which a running report sum would
    // hold only at the end.
    for (dados.first(); !dados.eof(); dados.next())
        total += dados[QStringLiteral("valor")].asFloat();
    // Back to the first record after the summing pass left the dataset at its end.
    dados.first();
    catalog::AdicionaColunas(*this, {{"cod", o.porData ? "Data" : "Código", 0, 70},
                                     {"nome", o.porData ? "" : "Descrição", 74, 400},
                                     {"valor", "Vendas", 480, 90, 2}});
    db::DataSet* ds = &dados;
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitPerc"), QStringLiteral("Perc%"), 580, 60).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    DetailBand1->addText(QStringLiteral("Perc"), {580, 2, 60, 18}, [ds, total](const report::ReportContext&) {
        return QVariant(Percentual(Parte((*ds)[QStringLiteral("valor")].asFloat(), total)));
    }).alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Two rows of 22, the total above and the freight from y 22 down.
    QRBand1->height = 44;
    Rotulo(*QRBand1, QStringLiteral("LblTotal"), QStringLiteral("Total do período:"), 300, 170);
    Soma(*this, *QRBand1, QStringLiteral("Total"), QStringLiteral("valor"), 480, 90, -1, 2);
    if (o.comFrete) {
        Rotulo(*QRBand1, QStringLiteral("LblFrete"), QStringLiteral("Frete:"), 300, 170).rect.moveTop(22);
        // The freight is copied into the function because the caller's options may be gone by the
        // time the report prints.
        auto& f = QRBand1->addText(QStringLiteral("Frete"), {480, 22, 90, 18}, [v = o.frete](const report::ReportContext&) {
            return QVariant(v);
        });
        f.decimals = 2;
        f.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

} // namespace nvx::consignment
