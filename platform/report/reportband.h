#pragma once
#include "platform/report/reportelement.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace nvx::report {

// Detail is the master data band (over the report's data or a dataset named by
// dataSetName); SubDetail prints every row of its own dataset after each master
// row, and SubDetailFooter after them; MasterFooter follows the last master row.
// A Child band prints right after the band that holds it.
enum class BandKind {
    Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter,
    SubDetail, SubDetailFooter, MasterFooter, Child
};

// A horizontal strip of the page with its elements. A band not visible never
// prints. beforePrint runs just before the band prints and may change its
// elements; when it answers false the band is left out this time.
class ReportBand {
public:
    ReportBand(BandKind kind, QString name, qreal height)
        : height(height), kind_(kind), name_(std::move(name)) {}

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    qreal height;
    bool visible = true;
    std::function<bool(ReportBand&, const ReportContext&)> beforePrint;
    // When set, gives `visible` anew each time the band is about to print.
    std::function<bool(const ReportContext&)> visibleWhen;
    QString dataSetName;         // Detail, SubDetail and Child: the registered dataset they run over
    bool firstPageOnly = false;  // page header, column header, page footer, child
    // Summary and master footer: printed on a page after the first; reached on the
    // first page, the band starts a new one.
    bool laterPagesOnly = false;
    // A body band that starts a page of its own: a group header whose group begins on
    // a new page, unless nothing has printed in the page's body yet.
    bool newPage = false;
    // A child over a dataset: its rows side by side, `columns` to a line, each
    // column `columnWidth` wide (0: the printable width shared out).
    int columns = 1;
    qreal columnWidth = 0;
    ReportBand* child = nullptr; // printed right after this band (owned by the report)
    // The child prints even when this band is left out (hidden or refused by its
    // beforePrint): a chain of bands each shown on its own condition.
    bool childWhenHidden = false;

    ReportElement& add(ReportElement::Kind kind, const QString& name, const QRectF& rect)
    {
        elements_.push_back(std::make_unique<ReportElement>(kind, name, rect));
        return *elements_.back();
    }
    // A text element with a value function.
    ReportElement& addText(const QString& name, const QRectF& rect, ReportElement::ValueFn value)
    {
        auto& e = add(ReportElement::Kind::Text, name, rect);
        e.value = std::move(value);
        return e;
    }
    // A fixed text.
    ReportElement& addLabel(const QString& name, const QRectF& rect, const QString& text)
    {
        return addText(name, rect, [text](const ReportContext&) { return QVariant(text); });
    }
    ReportElement* find(const QString& name) const
    {
        for (auto& e : elements_)
            if (e->name() == name)
                return e.get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<ReportElement>>& elements() const { return elements_; }

private:
    BandKind kind_;
    QString name_;
    std::vector<std::unique_ptr<ReportElement>> elements_;
};

} // namespace nvx::report
