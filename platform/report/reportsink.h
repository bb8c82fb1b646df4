#pragma once
#include "platform/report/reportband.h"

namespace nvx::report {

// Where a run of the report goes: painted pages, counted pages, spreadsheet rows.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void beginPage(int page) {}
    virtual void band(const ReportBand& band, qreal top, const ReportContext& ctx) {}
    // A band printed `left` units to the right of the margin (a column of a child
    // printed in columns); by default as band() at the margin.
    virtual void bandAt(const ReportBand& b, qreal left, qreal top, const ReportContext& ctx) { band(b, top, ctx); }
    // True once the sink has had every page it wants: the run stops at the next row.
    virtual bool done() const { return false; }
};

} // namespace nvx::report
