/*
 * Prints a two-column summary by date directly from the caller's dataset, which must provide
 * DTLCTO and VALOR and outlive the report. The constructor draws its own title and column captions
 * in one band instead of using the list helpers of the other reports. The detail functions take
 * the row from the print context, and the sum is kept by the report itself.
 */
#include "cash/tfrmresmovdiario.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"

namespace nvx::cash {

using report::ReportContext;
using report::ReportElement;

TFrmResMovDiario::TFrmResMovDiario(db::DataSet& resMov, const QString& titulo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmResMovDiario"));
    QR.setData(&resMov);
    // Returns the new element so that the caller can go on to set its weight or alignment.
    const auto texto = [](report::ReportBand& b, const char* nome, const QRectF& r, ReportElement::ValueFn v) -> ReportElement& {
        ReportElement& e = b.addText(QLatin1String(nome), r, std::move(v));
        e.font.setPixelSize(12);
        return e;
    };
    // Copies the text into the function it returns, since `titulo` and the literals are gone by
    // the time it prints.
    const auto fixo = [](const QString& t) { return [t](const ReportContext&) { return QVariant(t); }; };
    const auto valor = [](double v) { return QVariant(Bib::FormataNumero("##,###,##0.00", v)); };
    ColumnHeaderBand1->height = 48;
    // The pointer lets the caller restyle the title before printing; it refers to the element just
    // added to the band and is not to be deleted.
    Titulo = &texto(*ColumnHeaderBand1, "Titulo", {0, 2, 718, 20}, fixo(titulo));
    Titulo->font.setBold(true);
    Titulo->alignment = Qt::AlignCenter;
    texto(*ColumnHeaderBand1, "LblData", {100, 26, 120, 18}, fixo(QStringLiteral("Data"))).font.setBold(true);
    ReportElement& cab = texto(*ColumnHeaderBand1, "LblValor", {260, 26, 260, 18}, fixo(QStringLiteral("Vendas a Vista/Recebimentos")));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DetailBand1->height = 18;
    texto(*DetailBand1, "DTLCTO", {100, 0, 120, 18}, [](const ReportContext& ctx) {
        return QVariant(ctx.data->fieldByName(QStringLiteral("DTLCTO")).asDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    texto(*DetailBand1, "VALOR", {260, 0, 260, 18}, [valor](const ReportContext& ctx) {
        return valor(ctx.data->fieldByName(QStringLiteral("VALOR")).asFloat());
    }).alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Registers VALOR for summing and returns the index with which the "Total" element later asks
    // for the result. The element does so at print time, once the rows have been counted in.
    const int total = QR.addTotal(QStringLiteral("VALOR"));
    texto(*QRBand1, "LblTotal", {100, 2, 120, 18}, fixo(QStringLiteral("Total:"))).font.setBold(true);
    ReportElement& soma = texto(*QRBand1, "Total", {260, 2, 260, 18}, [this, total, valor](const ReportContext&) {
        return valor(QR.total(total));
    });
    soma.font.setBold(true);
    soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::cash
