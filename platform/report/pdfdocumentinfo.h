#pragma once
#include "platform/report/report.h"

#include <QByteArray>

namespace nvx::report {

// `pdf` with its document information dictionary replaced by `info` (empty entries
// left out), added as an update at the end of the file so nothing before it moves.
// A document whose end is not a plain cross-reference table comes back unchanged.
QByteArray withDocumentInfo(const QByteArray& pdf, const Report::PdfInfo& info);

} // namespace nvx::report
