#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace nvx::db {
class DataSet;
}

namespace nvx::report {

class Report;

// What the elements of a band read while it prints: the page, the report's title
// and data, and the moment the report started.
struct ReportContext {
    const Report* report = nullptr;
    nvx::db::DataSet* data = nullptr;
    int page = 0;        // 1-based
    int pageCount = 0;   // known before the first page prints
    QString title;
    QDateTime printedAt;
    // The key of each group being printed, outermost first; a group footer still
    // sees the key of the group it closes.
    QVariantList groupKeys;
};

} // namespace nvx::report
