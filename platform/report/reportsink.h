#pragma once
#include "platform/report/reportband.h"

namespace nvx::report {

// Where a run of the report goes: painted pages, counted pages, spreadsheet rows.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void beginPage(int page) {}
    virtual void band(const ReportBand& band, qreal top, const ReportContext& ctx) {}
};

} // namespace nvx::report
