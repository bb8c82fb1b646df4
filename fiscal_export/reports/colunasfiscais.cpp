/*
 * Gives the fiscal reports a bold money total for a band and a wider page whose heading fields
 * keep their distance from the right edge.
 */
#include "fiscal_export/reports/colunasfiscais.h"
#include "core/bib/bib_formato.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/report/report.h"

namespace nvx::fiscal_export::reports {

void SomaValor(report::Report& r, report::ReportBand& banda, const QString& nome, int total, qreal x, qreal largura)
{
    // The total is read when the element is evaluated, not here. The lambda holds r by reference,
    // so the report must outlive the band's element.
    auto& e = banda.addText(nome, {x, 3, largura, 18}, [&r, total](const report::ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0.00", r.total(total)));
    });
    e.font.setBold(true);
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

void Paisagem(core::TFrmModRel& rel)
{
    const qreal antes = rel.QR.pageSize.width();
    rel.QR.pageSize = QSizeF(1123, 794);
    // From a page 794 wide the shift is 1123 - 794 = 329; on a page already 1123 wide it is 0, so
    // a second call moves nothing.
    const qreal desloca = rel.QR.pageSize.width() - antes;
    for (report::ReportElement* e : {rel.Data, rel.Pagina})
        e->rect.moveLeft(e->rect.left() + desloca);
}

} // namespace nvx::fiscal_export::reports
