#include "platform/report/report.h"

#include "platform/db/dataset.h"
#include "platform/device/cupsfilas.h"
#include "platform/sheet/escritorxlsx.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QBuffer>
#include <QPdfWriter>


#include <algorithm>

namespace nvx::report {

namespace {

class CountSink : public ReportSink {
public:
    int pages = 0;
    void beginPage(int page) override { pages = page; }
};

class PainterSink : public ReportSink {
public:
    PainterSink(QPainter& p, QPagedPaintDevice& d, const QMarginsF& m)
        : p_(p), d_(d), margins_(m), scale_(d.logicalDpiX() / 96.0) {}
    std::function<void(int)> progress;
    int pages = 0;

    void beginPage(int page) override
    {
        if (progress && pages > 0)
            progress((page - 1) * 100 / pages);
        if (page > 1)
            d_.newPage();
        p_.resetTransform();
        p_.scale(scale_, scale_);
    }
    void band(const ReportBand& b, qreal top, const ReportContext& ctx) override
    {
        const QPointF origin(margins_.left(), top);
        for (const auto& e : b.elements())
            e->paint(p_, origin, ctx, e->stretch ? e->neededHeight(ctx) : -1);
    }

private:
    QPainter& p_;
    QPagedPaintDevice& d_;
    QMarginsF margins_;
    qreal scale_;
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
        std::stable_sort(cells.begin(), cells.end(), [](auto* a, auto* c) {
            return a->rect.left() < c->rect.left();
        });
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

QPageSize pageSizeOf(const QSizeF& units)
{
    return QPageSize(QSizeF(units.width() * 25.4 / 96, units.height() * 25.4 / 96), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

} // namespace

Report::Report() = default;
Report::~Report() = default;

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

int Report::addTotal(const QString& field, int resetGroup)
{
    totals_.push_back(Total{field, resetGroup});
    return int(totals_.size()) - 1;
}

double Report::total(int id) const
{
    return totals_.at(size_t(id)).value;
}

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

ReportElement::ValueFn Report::groupKey(int group)
{
    return [group](const ReportContext& ctx) { return ctx.groupKeys.value(group); };
}

ReportElement::ValueFn Report::dateTime(const QString& format)
{
    return [format](const ReportContext& ctx) { return QVariant(ctx.printedAt.toString(format)); };
}

void Report::run(ReportSink& sink)
{
    ReportContext ctx;
    ctx.report = this;
    ctx.data = data_;
    ctx.title = title;
    ctx.printedAt = QDateTime::currentDateTime();
    ctx.pageCount = pageCount_;
    for (auto& t : totals_)
        t.value = 0;

    const bool hasRows = data_ && data_->active() && !data_->isEmpty();
    if (!hasRows && !printIfEmpty)
        return;

    const qreal top = margins.top();
    const qreal bottom = pageSize.height() - margins.bottom();
    ReportBand* footer = findBand(BandKind::PageFooter);
    if (footer && !footer->visible)
        footer = nullptr;
    const qreal limit = bottom - (footer ? footer->height : 0);
    qreal y = top;
    qreal bodyTop = top;

    // The band's height for the current row: memos that stretch may make it taller.
    auto heightOf = [&](const ReportBand& b) {
        qreal h = b.height;
        for (const auto& e : b.elements())
            if (e->stretch)
                h = std::max(h, e->rect.top() + e->neededHeight(ctx));
        return h;
    };
    std::function<void()> startPage, endPage;
    // Prints a band at y. A band for the body that does not fit what is left of
    // the page goes to a new page, unless the page is still empty (a band taller
    // than the page prints cut).
    auto place = [&](ReportBand* b, bool body) {
        if (!b || !b->visible)
            return;
        if (b->beforePrint && !b->beforePrint(*b, ctx))
            return;
        const qreal h = heightOf(*b);
        if (body && y + h > limit && y > bodyTop) {
            endPage();
            startPage();
        }
        sink.band(*b, y, ctx);
        y += h;
    };
    auto put = [&](ReportBand* b) { place(b, false); };
    auto emit = [&](ReportBand* b) { place(b, true); };
    startPage = [&] {
        ++ctx.page;
        sink.beginPage(ctx.page);
        y = top;
        if (onStartPage)
            onStartPage(ctx);
        if (ctx.page == 1)
            put(findBand(BandKind::Title));
        put(findBand(BandKind::PageHeader));
        put(findBand(BandKind::ColumnHeader));
        bodyTop = y;
    };
    endPage = [&] {
        if (footer) {
            y = limit;
            put(footer);
        }
    };

    startPage();
    if (hasRows) {
        const size_t n = groups_.size();
        std::vector<int> slots;
        for (const auto& t : totals_)
            slots.push_back(data_->findField(t.field) ? 1 : 0);
        bool firstRow = true;
        data_->first();
        while (!data_->eof()) {
            QVariantList keys;
            for (const auto& g : groups_)
                keys.append(g.key(ctx));
            size_t changed = firstRow ? 0 : n;
            for (size_t i = 0; !firstRow && i < n; ++i)
                if (keys[int(i)] != ctx.groupKeys[int(i)]) {
                    changed = i;
                    break;
                }
            if (!firstRow)
                for (size_t i = n; i-- > changed;) {
                    emit(groups_[i].footer);
                    resetTotals(int(i));
                }
            ctx.groupKeys = keys;
            for (size_t i = changed; i < n; ++i)
                emit(groups_[i].header);
            firstRow = false;
            for (size_t i = 0; i < totals_.size(); ++i)
                if (slots[i])
                    totals_[i].value += data_->fieldByName(totals_[i].field).value().toDouble();
            emit(findBand(BandKind::Detail));
            data_->next();
        }
        for (size_t i = n; i-- > 0;) {
            emit(groups_[i].footer);
            resetTotals(int(i));
        }
    }
    emit(findBand(BandKind::Summary));
    endPage();
}

int Report::pageCount()
{
    CountSink counter;
    pageCount_ = 0;
    run(counter);
    pageCount_ = counter.pages;
    return pageCount_;
}

void Report::render(QPainter& painter, QPagedPaintDevice& device)
{
    pageCount();
    PainterSink sink(painter, device, margins);
    sink.progress = onProgress;
    sink.pages = pageCount_;
    run(sink);
    if (onProgress)
        onProgress(100);
}

bool Report::renderPdf(QPdfWriter& writer)
{
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("nvx"));
    writer.setPageLayout(QPageLayout(pageSizeOf(pageSize), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    render(painter, writer);
    return painter.end();
}

bool Report::exportPdf(const QString& path)
{
    QPdfWriter writer(path);
    return renderPdf(writer);
}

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
    QBuffer documento;
    documento.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&documento);
        if (!renderPdf(writer)) {
            printError_ = QString::fromUtf8("não foi possível compor as páginas");
            return false;
        }
    }
    try {
        device::enviaDocumento(fila, title, documento.data(), QStringLiteral("application/pdf"), std::max(1, copies),
                               TempoLimiteMs);
    } catch (const std::exception& e) {
        printError_ = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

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
