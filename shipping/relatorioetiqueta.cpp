#include "shipping/relatorioetiqueta.h"
#include "core/sistema/principal.h"
#include "platform/report/printers.h"

namespace nvx::shipping {

qreal mm(qreal milimetros)
{
    return milimetros * 96.0 / 25.4;
}

QRectF mm(qreal topo, qreal esquerda, qreal largura, qreal altura)
{
    return {mm(esquerda), mm(topo), mm(largura), mm(altura)};
}

nvx::report::ReportBand& PaginaEtiqueta(nvx::core::TFrmModRel& form, qreal largura, qreal comprimento,
                                        const QMarginsF& margens, qreal altura)
{
    form.QR.pageSize = QSizeF(mm(largura), mm(comprimento));
    form.QR.margins = QMarginsF(mm(margens.left()), mm(margens.top()), mm(margens.right()), mm(margens.bottom()));
    for (nvx::report::ReportBand* b : {form.TitleBand1, form.ColumnHeaderBand1, form.QRBand1})
        b->visible = false;
    form.DetailBand1->height = mm(altura);
    form.printerIndex =
        nvx::core::TFrmModRel::SelImp(nvx::report::installedPrinters(), nvx::core::principal().vImpEtiq.trimmed());
    form.QR.onStartPage = [&form](const nvx::report::ReportContext&) { form.unsetCursor(); };
    return *form.DetailBand1;
}

nvx::report::ReportElement& TextoEtiqueta(nvx::report::ReportBand& band, const QString& nome, const QRectF& r,
                                          qreal pontos, bool negrito, nvx::report::ReportElement::ValueFn valor)
{
    auto& e = band.addText(nome, r, std::move(valor));
    e.font = QFont(QStringLiteral("Arial"));
    e.font.setPixelSize(qRound(pontos * 96.0 / 72.0));
    e.font.setBold(negrito);
    return e;
}

} // namespace nvx::shipping
