#pragma once
#include <QString>

namespace nvx::core {
class TFrmModRel;
}

namespace nvx::report {
class Report;
class ReportBand;
}

namespace nvx::fiscal_export::reports {

// What the fiscal reports share.

// The bold sum of total `total` of the report in money format ("###,##0.00"),
// right-aligned in `banda` at `x`.
void SomaValor(report::Report& r, report::ReportBand& banda, const QString& nome, int total, qreal x, qreal largura);

// Turns the report to a landscape A4 page, the heading's date and page number moved to
// the right edge of the wider page.
void Paisagem(core::TFrmModRel& rel);

} // namespace nvx::fiscal_export::reports
