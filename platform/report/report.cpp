/*
 * Lays out a report made of bands over datasets and sends it to a sink, which counts the pages,
 * records them, paints them or writes spreadsheet rows. Report::run is the one layout engine: it
 * walks the master rows, opens and closes groups, breaks pages and calls the sink for each page
 * and band. A counting run comes before the real one, so that texts can show the page total and a
 * roll can learn its height. prepare keeps the recorded pages in prepared_; rendering, and with it
 * PDF output and printing, uses those when there are any and runs the layout otherwise.
 */
#include "platform/report/report.h"

#include "platform/db/dataset.h"
#include "platform/device/cupsfilas.h"
#include "platform/report/pdfdocumentinfo.h"
#include "platform/sheet/escritorxlsx.h"

#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace nvx::report {

// A page laid out: its elements fixed, placed from the page's top left margin corner.
struct Report::PreparedPage {
    QSizeF size;
    QMarginsF margins;
    std::vector<std::pair<QPointF, ReportElement>> items;
};

namespace {

// Keeps the pages of a run, every element resolved as it prints.
class RecordSink : public ReportSink {
public:
    RecordSink(std::vector<Report::PreparedPage>& pages, const QSizeF& size, const QMarginsF& margins)
        : pages_(pages), size_(size), margins_(margins) {}
    void beginPage(int) override { pages_.push_back({size_, margins_, {}}); }
    void band(const ReportBand& b, qreal top, const ReportContext& ctx) override { bandAt(b, 0, top, ctx); }
    void bandAt(const ReportBand& b, qreal left, qreal top, const ReportContext& ctx) override
    {
        // Elements are stored resolved for the current row, because the datasets move on before
        // the page is painted. The top margin is taken off here and put back by paintPrepared,
        // which lets setPreparedMargins shift a page already laid out.
        auto& items = pages_.back().items;
        for (const auto& e : b.elements())
            if (e->visible)
                items.emplace_back(QPointF(left, top - margins_.top()), e->resolved(ctx));
    }

private:
    std::vector<Report::PreparedPage>& pages_;
    QSizeF size_;
    QMarginsF margins_;
};

// Draws nothing: run numbers the pages from 1, so the last number seen is the page count.
class CountSink : public ReportSink {
public:
    int pages = 0;
    void beginPage(int page) override { pages = page; }
};

class PainterSink : public ReportSink {
public:
    // The layout works in 96 units to the inch; on a device of 300 dpi the scale is 3.125.
    PainterSink(QPainter& p, QPagedPaintDevice& d, const QMarginsF& m)
        : p_(p), d_(d), margins_(m), scale_(d.logicalDpiX() / 96.0) {}
    std::function<void(int)> progress;
    int pages = 0;

    // Progress is the share finished before this page: page 3 of 4 gives 50. The first page needs
    // no newPage, as the painter already stands on it. The transform is reset first, or the scale
    // would multiply from page to page.
    void beginPage(int page) override
    {
        if (progress && pages > 0)
            progress((page - 1) * 100 / pages);
        if (page > 1)
            d_.newPage();
        p_.resetTransform();
        p_.scale(scale_, scale_);
    }
    void band(const ReportBand& b, qreal top, const ReportContext& ctx) override { bandAt(b, 0, top, ctx); }
    void bandAt(const ReportBand& b, qreal left, qreal top, const ReportContext& ctx) override
    {
        // The top that run passes already includes the top margin, so only the left one is added.
        const QPointF origin(margins_.left() + left, top);
        for (const auto& e : b.elements())
            e->paint(p_, origin, ctx, e->stretch ? e->neededHeight(ctx) : -1);
    }

private:
    QPainter& p_;
    QPagedPaintDevice& d_;
    QMarginsF margins_;
    qreal scale_;
};

// Draws the pages of a range, each on its own painter, and tells the run to stop
// after the last of them.
class RangeSink : public ReportSink {
public:
    RangeSink(int first, int last, const QMarginsF& m, const std::function<QPainter*(int)>& painterOf)
        : first_(first), last_(last), margins_(m), painterOf_(painterOf) {}

    // A page outside the range gets no painter and its bands are skipped, but the layout still
    // passes through it, because where the later pages begin depends on it.
    void beginPage(int page) override
    {
        page_ = page;
        p_ = page >= first_ && page <= last_ ? painterOf_(page) : nullptr;
        if (p_) {
            p_->resetTransform();
            const qreal scale = p_->device()->logicalDpiX() / 96.0;
            p_->scale(scale, scale);
        }
    }
    void band(const ReportBand& b, qreal top, const ReportContext& ctx) override { bandAt(b, 0, top, ctx); }
    void bandAt(const ReportBand& b, qreal left, qreal top, const ReportContext& ctx) override
    {
        if (!p_)
            return;
        const QPointF origin(margins_.left() + left, top);
        for (const auto& e : b.elements())
            e->paint(*p_, origin, ctx, e->stretch ? e->neededHeight(ctx) : -1);
    }
    // Turns true when a page after the last one begins, by which time the last page has its
    // footer. run asks before each master row.
    bool done() const override { return page_ > last_; }

private:
    int first_, last_;
    QMarginsF margins_;
    // Held by reference: the caller's function must outlive the sink.
    const std::function<QPainter*(int)>& painterOf_;
    int page_ = 0;
    QPainter* p_ = nullptr;
};

// One spreadsheet row per printed band; the headers and footers that repeat on
// every page go in once.
class XlsxSink : public ReportSink {
public:
    explicit XlsxSink(sheet::EscritorXlsx& sheet) : sheet_(sheet) {}
    void beginPage(int page) override { page_ = page; }
    void band(const ReportBand& b, qreal, const ReportContext& ctx) override
    {
        if (b.kind() == BandKind::PageFooter
            || (page_ > 1 && (b.kind() == BandKind::PageHeader || b.kind() == BandKind::ColumnHeader)))
            return;
        std::vector<const ReportElement*> cells;
        for (const auto& e : b.elements())
            if (e->visible && e->kind() == ReportElement::Kind::Text)
                cells.push_back(e.get());
        // Columns follow the left edges, not the order in which the elements were added; the
        // stable sort keeps that order for elements with the same edge.
        std::stable_sort(cells.begin(), cells.end(), [](auto* a, auto* c) {
            return a->rect.left() < c->rect.left();
        });
        // An empty value takes no column, so with the second of three cells empty the others fill
        // columns 0 and 1. A band without any value takes no row.
        int col = 0;
        bool any = false;
        for (const ReportElement* e : cells) {
            const QVariant v = e->cell(ctx);
            if (v.typeId() == QMetaType::Double) {
                sheet_.escreve(row_, col++, v.toDouble());
                any = true;
            } else if (const QString s = v.toString(); !s.isEmpty()) {
                sheet_.escreve(row_, col++, s);
                any = true;
            }
        }
        if (any)
            ++row_;
    }

private:
    sheet::EscritorXlsx& sheet_;
    int row_ = 0;
    int page_ = 0;
};

// From 96 units to the inch to millimetres: a width of 794 gives 210.08, which the fuzzy match
// takes as the 210 of A4.
QPageSize pageSizeOf(const QSizeF& units)
{
    return QPageSize(QSizeF(units.width() * 25.4 / 96, units.height() * 25.4 / 96), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

} // namespace

Report::Report() = default;
Report::~Report() = default;

// The report only points to the dataset and never deletes it, so it must stay alive while the
// report runs. Registering a name again replaces the earlier dataset; a null one is passed over by
// run.
void Report::registerDataSet(const QString& name, db::DataSet* data)
{
    dataSets_[name] = data;
}

db::DataSet* Report::dataSet(const QString& name) const
{
    const auto it = dataSets_.find(name);
    return it == dataSets_.end() ? nullptr : it->second;
}

QVariant Report::variable(const QString& name) const
{
    const auto it = variables_.find(name);
    return it == variables_.end() ? QVariant() : it->second;
}

// With a name used twice, the ordinary bands win over the group bands, and these over the
// children.
ReportBand* Report::findBand(const QString& name) const
{
    for (const auto* list : {&bands_, &groupBands_, &children_})
        for (const auto& b : *list)
            if (b->name() == name)
                return b.get();
    return nullptr;
}

ReportElement* Report::findElement(const QString& name) const
{
    for (const auto* list : {&bands_, &groupBands_, &children_})
        for (const auto& b : *list)
            if (ReportElement* e = b->find(name))
                return e;
    return nullptr;
}

// children_ owns the new band and the parent only points to it. A second call for the same parent
// replaces the link, so a longer chain is built by adding to the child returned here.
ReportBand& Report::addChild(ReportBand& parent, const QString& name, qreal height)
{
    children_.push_back(std::make_unique<ReportBand>(BandKind::Child, name, height));
    parent.child = children_.back().get();
    return *parent.child;
}

// The groups point to bands owned by groupBands_, so the two are cleared together. Registered
// datasets and variables stay.
void Report::clearLayout()
{
    bands_.clear();
    groupBands_.clear();
    children_.clear();
    groups_.clear();
    totals_.clear();
    prepared_.clear();
}

void Report::clearPrepared()
{
    prepared_.clear();
}

// Moves the pages over and leaves the other report with none. Appending a report to itself is
// turned away, since the loop would grow the very list it walks.
void Report::appendPrepared(Report& other)
{
    if (&other == this)
        return;
    for (auto& page : other.prepared_)
        prepared_.push_back(std::move(page));
    other.prepared_.clear();
}

int Report::preparedPageCount() const
{
    return int(prepared_.size());
}

// There is one band of each kind here: when it exists it comes back as it is, and the name and
// height passed are ignored.
ReportBand& Report::band(BandKind kind, const QString& name, qreal height)
{
    if (ReportBand* b = findBand(kind))
        return *b;
    bands_.push_back(std::make_unique<ReportBand>(kind, name, height));
    return *bands_.back();
}

ReportBand* Report::findBand(BandKind kind) const
{
    for (const auto& b : bands_)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Report::Group& Report::addGroup(const QString& field, qreal headerHeight, qreal footerHeight)
{
    return addGroup(Report::field(field), headerHeight, footerHeight);
}

// The first group added is the outermost, as run compares the keys from index 0 up. The bands are
// named from 1, so the first group has GroupHeader1 and GroupFooter1, and a height of 0 hides the
// band. The group's pointers stay good as groupBands_ grows, because the bands are held through
// unique_ptr.
Report::Group& Report::addGroup(std::function<QVariant(const ReportContext&)> key, qreal headerHeight,
                                qreal footerHeight)
{
    const QString n = QString::number(groups_.size() + 1);
    groupBands_.push_back(std::make_unique<ReportBand>(BandKind::GroupHeader, QStringLiteral("GroupHeader") + n,
                                                       headerHeight));
    ReportBand* header = groupBands_.back().get();
    groupBands_.push_back(std::make_unique<ReportBand>(BandKind::GroupFooter, QStringLiteral("GroupFooter") + n,
                                                       footerHeight));
    ReportBand* footer = groupBands_.back().get();
    header->visible = headerHeight > 0;
    footer->visible = footerHeight > 0;
    groups_.push_back(Group{std::move(key), header, footer});
    return groups_.back();
}

// The result is the index that total and totalValue expect. resetGroup is the index of the group
// whose end sets the total back to 0; a number matching no group lets it grow to the end of the
// run.
int Report::addTotal(const QString& field, int resetGroup)
{
    totals_.push_back(Total{field, resetGroup});
    return int(totals_.size()) - 1;
}

double Report::total(int id) const
{
    return totals_.at(size_t(id)).value;
}

// Read when the element prints, so it gives the sum up to that moment. The function holds this
// report and must not outlive it.
ReportElement::ValueFn Report::totalValue(int id) const
{
    return [this, id](const ReportContext&) { return QVariant(total(id)); };
}

void Report::resetTotals(int group)
{
    for (auto& t : totals_)
        if (t.resetGroup == group)
            t.value = 0;
}

// Reads the row the run stands on, and gives an empty value when there is no active dataset or it
// is past its end. The latter is the case for the closing bands printed after the last master row.
ReportElement::ValueFn Report::field(const QString& name)
{
    return [name](const ReportContext& ctx) -> QVariant {
        if (!ctx.data || !ctx.data->active() || ctx.data->eof())
            return {};
        return ctx.data->fieldByName(name).value();
    };
}

ReportElement::ValueFn Report::pageNumber()
{
    return [](const ReportContext& ctx) { return QVariant(ctx.page); };
}

// On page 2 of 5 this gives "2 de 5". During the counting run the total is still 0.
ReportElement::ValueFn Report::pageOfPages()
{
    return [](const ReportContext& ctx) {
        return QVariant(QString::number(ctx.page) + QStringLiteral(" de ") + QString::number(ctx.pageCount));
    };
}

ReportElement::ValueFn Report::reportTitle()
{
    return [](const ReportContext& ctx) { return QVariant(ctx.title); };
}

// In a footer printed at a group change the dataset already stands on the next group's first row,
// while the keys are still the old ones, so this is how a footer names the group it closes.
ReportElement::ValueFn Report::groupKey(int group)
{
    return [group](const ReportContext& ctx) { return ctx.groupKeys.value(group); };
}

// The time is taken once at the start of a run, so the pages of that run show the same one.
ReportElement::ValueFn Report::dateTime(const QString& format)
{
    return [format](const ReportContext& ctx) { return QVariant(ctx.printedAt.toString(format)); };
}

// Goes through the layout once, moving the datasets as it goes, and leaves the end of the content
// in contentBottom_ for rollHeight. Without rows and without printIfEmpty it returns before the
// first page, so the sink sees nothing and a count gives 0.
void Report::run(ReportSink& sink)
{
    ReportContext ctx;
    ctx.report = this;
    ReportBand* detail = findBand(BandKind::Detail);
    // A dataset named by the detail band takes the place of data_. If that name is not registered
    // there is no master, and the run counts as one without rows.
    db::DataSet* master = detail && !detail->dataSetName.isEmpty() ? dataSet(detail->dataSetName) : data_;
    ctx.data = master;
    ctx.title = title;
    ctx.printedAt = QDateTime::currentDateTime();
    ctx.pageCount = pageCount_;
    for (auto& t : totals_)
        t.value = 0;
    // Texts read the current row of the datasets they name: each starts on its first.
    for (const auto& [name, ds] : dataSets_)
        if (ds)
            ds->first();

    const bool hasRows = master && master->active() && !master->isEmpty();
    if (!hasRows && !printIfEmpty)
        return;

    const qreal top = margins.top();
    // A roll has no foot: its bands follow one another to the end.
    const qreal bottom = rollPaper ? std::numeric_limits<qreal>::max() / 4 : pageSize.height() - margins.bottom();
    ReportBand* footerBand = findBand(BandKind::PageFooter);
    ReportBand* footer = nullptr;   // the footer of the current page
    // Where the body must stop on the current page: the bottom less the room of the footer, set
    // again by startPage.
    qreal limit = bottom;
    qreal y = top;
    // The first y below the page's headers. A y still equal to it means the body has printed
    // nothing on this page, and that stops a band taller than the page from asking for new pages
    // without end.
    qreal bodyTop = top;

    // The band's height for the current row: memos that stretch may make it taller.
    auto heightOf = [&](const ReportBand& b) {
        qreal h = b.height;
        // In a band of height 20, a memo at top 4 that needs 30 makes the height 34.
        for (const auto& e : b.elements())
            if (e->visible && e->stretch)
                h = std::max(h, e->rect.top() + e->neededHeight(ctx));
        return h;
    };
    // The band's and its elements' visibility for this print: their rules, then
    // the caller's hook.
    // The height a page footer and the children that follow it take at the foot of
    // the page, by their rules for the page about to start.
    auto footerHeight = [&](ReportBand* b) {
        // Follows the same chain rules as place, since the room reserved here must match what
        // endPage later prints. ctx.page must already be the number of the new page.
        qreal h = 0;
        for (bool first = true; b; b = b->child, first = false) {
            if (!first && b->firstPageOnly && ctx.page != 1)
                break;
            if (b->visibleWhen)
                b->visible = b->visibleWhen(ctx);
            if (!b->dataSetName.isEmpty()) {
                db::DataSet* rows = dataSet(b->dataSetName);
                const int n = rows && rows->active() ? rows->recordCount() : 0;
                // Rounds up to whole lines: 7 rows in 3 columns give (7 + 2) / 3 = 3 lines.
                const int perLine = std::max(1, b->columns);
                h += b->height * ((n + perLine - 1) / perLine);
            } else if (b->visible) {
                h += b->height;
            } else if (!b->childWhenHidden) {
                break;
            }
        }
        return h;
    };
    // The hook comes after the rules and can overrule them; it is called with a null element for
    // the band itself, then once per element. The elements of a hidden band are not visited. This
    // must run before heightOf, which counts visible elements only.
    auto prepareBand = [&](ReportBand& b) {
        if (b.visibleWhen)
            b.visible = b.visibleWhen(ctx);
        if (onBeforePrint)
            onBeforePrint(b, nullptr, ctx);
        if (!b.visible)
            return false;
        for (const auto& e : b.elements()) {
            if (e->visibleWhen)
                e->visible = e->visibleWhen(ctx);
            if (onBeforePrint)
                onBeforePrint(b, e.get(), ctx);
        }
        return true;
    };
    // Declared ahead of their bodies because printOnce calls them, while they in turn place bands
    // through printOnce.
    std::function<void()> startPage, endPage;
    // Prints a band at y, then its child. A band for the body that does not fit
    // what is left of the page goes to a new page, unless the page is still empty
    // (a band taller than the page prints cut).
    // A child over a dataset prints once for each of its rows (none when it has
    // none) and the band it holds follows in either case; a child of the first page
    // only ends the chain on the pages after it.
    // A band of a later page only, reached on the first, starts a new page. A band
    // printed in columns starts a line at column 0 and sits beside it in the others.
    qreal lineTop = top;
    // A false result means that the band was hidden or that beforePrint refused it; place uses
    // this to decide whether the child still follows.
    auto printOnce = [&](ReportBand* b, bool body, int column = 0) {
        if (!prepareBand(*b))
            return false;
        // Called before the height is taken, so changes it makes to the band count in the layout.
        if (b->beforePrint && !b->beforePrint(*b, ctx))
            return false;
        const qreal h = heightOf(*b);
        // With 720 units between the margins and 3 columns, the width is 240 and column 2 starts
        // at 480. y keeps the lowest bottom of the line, so the next line starts under its tallest
        // cell. A page break is decided at column 0 only, which keeps a line on one page.
        if (column > 0) {
            const qreal width = b->columnWidth > 0
                ? b->columnWidth
                : (pageSize.width() - margins.left() - margins.right()) / b->columns;
            sink.bandAt(*b, column * width, lineTop, ctx);
            y = std::max(y, lineTop + h);
            return true;
        }
        // Headers and footers come with body false and never break the page, as a break there
        // would run startPage from inside itself. The old page gets its footer before the new one
        // begins.
        if (body && ((y + h > limit && y > bodyTop) || (b->laterPagesOnly && ctx.page == 1) ||
                     (b->newPage && y > bodyTop))) {
            endPage();
            startPage();
        }
        lineTop = y;
        sink.band(*b, y, ctx);
        y += h;
        return true;
    };
    std::function<void(ReportBand*, bool)> place = [&](ReportBand* b, bool body) {
        if (!b)
            return;
        const bool child = b->kind() == BandKind::Child;
        if (child && b->firstPageOnly && ctx.page != 1)
            return;
        if (child && !b->dataSetName.isEmpty()) {
            db::DataSet* rows = dataSet(b->dataSetName);
            // With 3 columns, rows 0 to 4 go to columns 0, 1, 2, 0 and 1. A columns value of 0 is
            // taken as 1, which avoids a division by zero.
            const int perLine = std::max(1, b->columns);
            int row = 0;
            if (rows && rows->active())
                for (rows->first(); !rows->eof(); rows->next())
                    printOnce(b, body, row++ % perLine);
        } else if (!printOnce(b, body) && !b->childWhenHidden) {
            return;
        }
        place(b->child, body);
    };
    // put is for headers, footers and the title: it minds firstPageOnly and never breaks the page.
    // emit is for the body, which may.
    auto put = [&](ReportBand* b) {
        if (b && (!b->firstPageOnly || ctx.page == 1))
            place(b, false);
    };
    auto emit = [&](ReportBand* b) { place(b, true); };
    // The order matters. The page number rises first because the rules and the footer's height
    // read it, the limit is set before a band prints, and bodyTop is taken last, below the
    // headers.
    startPage = [&] {
        ++ctx.page;
        sink.beginPage(ctx.page);
        y = top;
        footer = footerBand && footerBand->visible && (!footerBand->firstPageOnly || ctx.page == 1) ? footerBand
                                                                                                    : nullptr;
        limit = bottom - (footer ? footerHeight(footer) : 0);
        if (onStartPage)
            onStartPage(ctx);
        if (ctx.page == 1)
            put(findBand(BandKind::Title));
        put(findBand(BandKind::PageHeader));
        put(findBand(BandKind::ColumnHeader));
        bodyTop = y;
    };
    endPage = [&] {
        // On a sheet the footer jumps down to limit, where startPage kept room for it; on a roll
        // it follows the content directly.
        if (footer) {
            if (!rollPaper)
                y = limit;
            put(footer);
        }
    };
    // Every row of the sub-detail's dataset, then its footer.
    ReportBand* sub = findBand(BandKind::SubDetail);
    db::DataSet* subData = sub ? dataSet(sub->dataSetName) : nullptr;
    // The dataset is rewound for each master row, and the rows it holds at that moment are the
    // ones printed.
    auto subDetail = [&] {
        if (!subData || !subData->active())
            return;
        for (subData->first(); !subData->eof(); subData->next())
            emit(sub);
        emit(findBand(BandKind::SubDetailFooter));
    };

    startPage();
    if (hasRows) {
        const size_t n = groups_.size();
        // Each total's field found once for the run, not by name for every row.
        std::vector<db::Field*> summed;
        // An entry may be null when the field is not found; that total then stays at 0.
        for (const auto& t : totals_)
            summed.push_back(master->findField(t.field));
        bool firstRow = true;
        master->first();
        while (!master->eof()) {
            // Leaves at once, without closing groups or the page: the pages asked for are
            // finished, and the sink would ignore the rest.
            if (sink.done())
                return;
            QVariantList keys;
            for (const auto& g : groups_)
                keys.append(g.key(ctx));
            // The index of the outermost group whose key changed, or n when none did. From keys
            // (A, 1) to (A, 2) it is 1, so only the inner group closes and opens; from (A, 2) to
            // (B, 2) it is 0 and both do, though the inner key is the same. On the first row it is
            // 0, which opens all the groups.
            size_t changed = firstRow ? 0 : n;
            for (size_t i = 0; !firstRow && i < n; ++i)
                if (keys[int(i)] != ctx.groupKeys[int(i)]) {
                    changed = i;
                    break;
                }
            // Footers close from the innermost outwards, each before its totals go back to 0, so
            // it can still print them. ctx.groupKeys is replaced only after this loop.
            if (!firstRow)
                for (size_t i = n; i-- > changed;) {
                    emit(groups_[i].footer);
                    resetTotals(int(i));
                }
            ctx.groupKeys = keys;
            for (size_t i = changed; i < n; ++i)
                emit(groups_[i].header);
            firstRow = false;
            // The row is added after the group headers and before the detail, so a total shown in
            // the detail band already includes its own row.
            for (size_t i = 0; i < totals_.size(); ++i)
                if (summed[i])
                    totals_[i].value += summed[i]->value().toDouble();
            emit(detail);
            subDetail();
            master->next();
        }
        // The last row has no change of key after it, so the groups still open are closed here,
        // again from the inside out.
        for (size_t i = n; i-- > 0;) {
            emit(groups_[i].footer);
            resetTotals(int(i));
        }
        emit(findBand(BandKind::MasterFooter));
    }
    // Outside the test for rows: an empty report printed through printIfEmpty has its summary too.
    emit(findBand(BandKind::Summary));
    endPage();
    contentBottom_ = y;
}

// Prepared pages answer at once; otherwise this costs a full layout run and moves the datasets.
// The old count is set to 0 first, so the counting run cannot show it as the total.
int Report::pageCount()
{
    if (!prepared_.empty())
        return int(prepared_.size());
    CountSink counter;
    pageCount_ = 0;
    run(counter);
    pageCount_ = counter.pages;
    return pageCount_;
}

// Runs the layout twice, first to count and then to record, so the page total is known when texts
// are resolved. With append, the new pages go after the kept ones, but their numbers and total are
// those of this run alone. The result is false when no page was added.
bool Report::prepare(bool append)
{
    if (!append)
        prepared_.clear();
    std::vector<PreparedPage> pages;
    pages.swap(prepared_);   // counted as a fresh run, not as the pages kept
    CountSink counter;
    pageCount_ = 0;
    run(counter);
    pageCount_ = counter.pages;
    RecordSink sink(pages, pageSize, margins);
    const size_t before = pages.size();
    run(sink);
    pages.swap(prepared_);
    // A roll's length is known only after the run, so the new pages get their height here, while
    // the kept ones stay as they were.
    if (rollPaper)
        for (size_t i = before; i < prepared_.size(); ++i)
            prepared_[i].size.setHeight(rollHeight());
    return prepared_.size() > before;
}

// A side of 0 or less keeps the page's own margin. Elements are placed from the margin corner, so
// a new left or top margin moves the whole page without another layout.
void Report::setPreparedMargins(const QMarginsF& m)
{
    for (auto& page : prepared_) {
        if (m.left() > 0)
            page.margins.setLeft(m.left());
        if (m.top() > 0)
            page.margins.setTop(m.top());
        if (m.right() > 0)
            page.margins.setRight(m.right());
        if (m.bottom() > 0)
            page.margins.setBottom(m.bottom());
    }
}

// index counts from 0, while the page number in the context counts from 1. The context carries no
// dataset, as the elements were resolved when the page was recorded.
void Report::paintPrepared(QPainter& painter, int index, QHash<QFont, QFont>& fonts)
{
    const PreparedPage& page = prepared_[size_t(index)];
    ReportContext ctx;
    ctx.report = this;
    ctx.pageCount = int(prepared_.size());
    ctx.page = index + 1;
    painter.resetTransform();
    const qreal scale = painter.device()->logicalDpiX() / 96.0;
    painter.scale(scale, scale);
    const QPointF corner(page.margins.left(), page.margins.top());
    for (const auto& [at, e] : page.items) {
        if (e.kind() == ReportElement::Kind::Text && painter.font() != e.font) {
            auto f = fonts.find(e.font);
            if (f == fonts.end())
                f = fonts.insert(e.font, QFont(e.font, painter.device()));
            painter.setFont(*f);
        }
        e.paint(painter, corner + at, ctx);
    }
}

void Report::renderPrepared(QPainter& painter, QPagedPaintDevice& device)
{
    // Each font of the pages made once for the device: the painter then shares
    // it, and finds its glyphs once, instead of making it again for every text.
    QHash<QFont, QFont> fonts;
    const int pages = int(prepared_.size());
    for (int i = 0; i < pages; ++i) {
        if (onProgress)
            onProgress(i * 100 / pages);
        const PreparedPage& page = prepared_[size_t(i)];
        if (i > 0) {
            // Pages of several reports in one job keep each their own size.
            if (page.size != prepared_[size_t(i) - 1].size)
                device.setPageSize(pageSizeOf(page.size));
            device.newPage();
        }
        paintPrepared(painter, i, fonts);
    }
}

// Pages count from 1 and both ends are included. Prepared pages are painted directly, and a null
// painter skips one; without them the layout runs from the first page, even for a range further
// on. counted lets a caller reuse an earlier page count and save a run.
void Report::renderPages(int first, int last, const std::function<QPainter*(int page)>& painterOf, bool counted)
{
    first = std::max(first, 1);
    if (!prepared_.empty()) {
        QHash<QFont, QFont> fonts;
        last = std::min(last, int(prepared_.size()));
        for (int page = first; page <= last; ++page)
            if (QPainter* p = painterOf(page))
                paintPrepared(*p, page - 1, fonts);
    } else if (first <= last) {
        if (!counted || pageCount_ <= 0)
            pageCount();
        RangeSink sink(first, last, margins, painterOf);
        run(sink);
    }
    releasePaintCaches();
    if (onProgress)
        onProgress(100);
}

void Report::render(QPainter& painter, QPagedPaintDevice& device)
{
    if (!prepared_.empty()) {
        renderPrepared(painter, device);
    } else {
        // Counting first gives the texts their total and the sink the base for its percentages.
        pageCount();
        PainterSink sink(painter, device, margins);
        sink.progress = onProgress;
        sink.pages = pageCount_;
        run(sink);
    }
    releasePaintCaches();
    if (onProgress)
        onProgress(100);
}

// For a roll with nothing prepared this takes a counting run, since the height comes from where
// the content ended. With prepared pages it is the size of the first one; renderPrepared changes
// the size for later pages that differ.
QSizeF Report::printedPageSize()
{
    if (!prepared_.empty())
        return prepared_.front().size;
    if (!rollPaper)
        return pageSize;
    pageCount();
    return QSizeF(pageSize.width(), rollHeight());
}

// Of use only after a run has set contentBottom_. Content ending at 500 with a bottom margin of 20
// gives 520, or rollMinimumHeight if that is larger.
qreal Report::rollHeight() const
{
    return std::max(rollMinimumHeight, contentBottom_ + margins.bottom());
}

bool Report::renderPdf(QPdfWriter& writer)
{
    writer.setResolution(300);
    writer.setTitle(pdfInfo.title.isEmpty() ? title : pdfInfo.title);
    writer.setCreator(pdfInfo.creator.isEmpty() ? QStringLiteral("nvx") : pdfInfo.creator);
    const QSizeF size = printedPageSize();
    // The margins are zero because the layout adds its own to each position. The page must be set
    // before the painter begins, since begin opens the first page.
    writer.setPageLayout(QPageLayout(pageSizeOf(size), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    render(painter, writer);
    return painter.end();
}

// An empty result means failure, and exportPdf and print test for it.
QByteArray Report::pdfDocument()
{
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the bytes are taken from the buffer.
        QPdfWriter writer(&document);
        if (!renderPdf(writer))
            return {};
    }
    // The same fallbacks as in renderPdf, needed again because the dictionary added at the end
    // takes the place of the writer's own.
    PdfInfo info = pdfInfo;
    if (info.title.isEmpty())
        info.title = title;
    if (info.creator.isEmpty())
        info.creator = QStringLiteral("nvx");
    return withDocumentInfo(document.data(), info);
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
// earlier file at that path untouched.
bool Report::exportPdf(const QString& path)
{
    const QByteArray pdf = pdfDocument();
    if (pdf.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// On a false result printError_ holds the reason; it is emptied at the start, so an old message
// does not remain. The time limit applies separately to finding the default queue and to sending
// the document.
bool Report::print(const QString& printer, int copies)
{
    constexpr int TempoLimiteMs = 30000;
    printError_.clear();
    const QString fila = printer.isEmpty() ? device::cupsFilaPadrao(TempoLimiteMs) : printer;
    if (fila.isEmpty()) {
        printError_ = QString::fromUtf8("não há impressora instalada");
        return false;
    }
    // The pages as a PDF document, handed to the queue whole: the print system
    // answers whether it took the job, which Qt's own printing does not pass on.
    const QByteArray documento = pdfDocument();
    if (documento.isEmpty()) {
        printError_ = QString::fromUtf8("não foi possível compor as páginas");
        return false;
    }
    // A failure to send arrives as an exception and is turned into a false result with its text. A
    // number of copies below 1 is sent as 1.
    try {
        device::enviaDocumento(fila, title, documento, QStringLiteral("application/pdf"), std::max(1, copies),
                               TempoLimiteMs);
    } catch (const std::exception& e) {
        printError_ = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// Works from a new run even when pages are prepared, because those keep loose elements and no
// longer the bands that become rows.
bool Report::exportXlsx(const QString& path)
{
    pageCount();
    sheet::EscritorXlsx book(path);
    if (!book.novaPlanilha())
        return false;
    XlsxSink sink(book);
    run(sink);
    return book.fecha();
}

} // namespace nvx::report
