#pragma once
// What the label report forms share: measures in millimetres, the page without the
// company heading, and the workstation's label printer.
#include "core/forms/tfrmmodrel.h"

#include <QRectF>
#include <QString>

namespace nvx::shipping {

// Millimetres in report units (1/96 inch).
qreal mm(qreal milimetros);
QRectF mm(qreal topo, qreal esquerda, qreal largura, qreal altura);

// A page of `largura` x `comprimento` mm with the margins (mm) and one detail band
// `altura` mm high; the heading, column-header and summary bands of the base are
// left out. The report prints on the last installed printer whose name contains
// the label-printer setting (the first when none does) and the normal cursor comes
// back when the first page starts.
nvx::report::ReportBand& PaginaEtiqueta(nvx::core::TFrmModRel& form, qreal largura, qreal comprimento,
                                        const QMarginsF& margens, qreal altura);

// A text element in Arial of `pontos` points.
nvx::report::ReportElement& TextoEtiqueta(nvx::report::ReportBand& band, const QString& nome, const QRectF& r,
                                          qreal pontos, bool negrito, nvx::report::ReportElement::ValueFn valor);

} // namespace nvx::shipping
