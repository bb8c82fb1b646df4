#pragma once
#include "platform/report/reportband.h"
#include "platform/report/reportsink.h"

#include <QFont>
#include <QHash>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;

namespace nvx::db {
class DataSet;
}

namespace nvx::report {

// A banded report over any dataset:
//
//   Report r;
//   r.title = "Vendas";
//   r.setData(&query);
//   auto& det = r.band(BandKind::Detail, "DetailBand1", 20);
//   det.addText("Nome", {0, 0, 300, 20}, Report::field("NOME"));
//   auto& g = r.addGroup("SECAO", 24, 22);    // header and footer bands
//   auto sum = r.addTotal("VALOR", 0);         // reset by group 0
//   g.footer->addText("Soma", {400, 0, 100, 20}, r.totalValue(sum)).decimals = 2;
//   r.exportPdf("/tmp/vendas.pdf");
//
// The page is A4 portrait unless set otherwise. The title band prints on the first
// page, the page header and column header on every page, the page footer at the
// foot of every page, the summary after the last row. A band that does not fit
// what is left of the page starts a new one. Pages are counted before the first one
// prints, so "page n of m" is known; rendering draws page after page straight onto
// the device and keeps none of them.
//
// A report can also be prepared: its pages are laid out once and kept, with every
// text, picture and code fixed. Preparing again with append adds the pages of the
// next run (the same layout over refilled datasets) to the same job, each run
// numbering its own pages. Once prepared, every output prints the prepared pages.
class Report {
public:
    // The document information of the PDF; an empty title takes the report's.
    struct PdfInfo {
        QString title, author, subject, keywords, creator, producer;
    };

    struct Group {
        std::function<QVariant(const ReportContext&)> key;
        ReportBand* header = nullptr;
        ReportBand* footer = nullptr;
    };

    struct PreparedPage;   // a page laid out by prepare()

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;
    QSizeF pageSize{794, 1123};            // A4 in report units (1/96 inch)
    QMarginsF margins{38, 38, 38, 38};
    // A paper roll: one page as long as its content, never broken; pageSize
    // gives its width, and its height is the bands' plus the two margins.
    bool rollPaper = false;
    // A roll's page is never shorter than this (report units): a label that
    // grows with its content from a height of its own.
    qreal rollMinimumHeight = 0;
    bool printIfEmpty = true;
    int copies = 1;
    QString printerName;                   // empty: the first installed printer
    // Runs at the start of each page, before its headers.
    std::function<void(const ReportContext&)> onStartPage;
    // While pages are drawn: the share done in percent, 100 at the end.
    std::function<void(int percent)> onProgress;

    // Runs before each band about to print (element null), then before each of its
    // elements, after their visibility rules: it may hide, show or change them.
    std::function<void(ReportBand& band, ReportElement* element, const ReportContext&)> onBeforePrint;
    PdfInfo pdfInfo;

    void setData(nvx::db::DataSet* data) { data_ = data; }
    nvx::db::DataSet* data() const { return data_; }

    // Datasets the bands and texts name; a name registered again is replaced.
    void registerDataSet(const QString& name, nvx::db::DataSet* data);
    void clearDataSets() { dataSets_.clear(); }
    nvx::db::DataSet* dataSet(const QString& name) const;
    // Named values a definition reads beside the datasets ("[PossuiNFe]",
    // showIf="PossuiNFe"); one set again is replaced, and the layout's clearing
    // keeps them. An unset name reads as nothing.
    void setVariable(const QString& name, const QVariant& value) { variables_[name] = value; }
    QVariant variable(const QString& name) const;

    // The band of a kind (created at first use); groups have their own.
    ReportBand& band(BandKind kind, const QString& name, qreal height);
    ReportBand* findBand(BandKind kind) const;
    // A band (children included) or an element of any band, by its name.
    ReportBand* findBand(const QString& name) const;
    ReportElement* findElement(const QString& name) const;
    // A band printed right after `parent`; a parent has one child.
    ReportBand& addChild(ReportBand& parent, const QString& name, qreal height);
    // Removes every band, group, total and prepared page; datasets and hooks stay.
    void clearLayout();
    // A group on a field of the data (or on a key function), outermost first.
    Group& addGroup(const QString& field, qreal headerHeight, qreal footerHeight);
    Group& addGroup(std::function<QVariant(const ReportContext&)> key, qreal headerHeight, qreal footerHeight);
    const std::deque<Group>& groups() const { return groups_; }

    // A running sum of a numeric field over the detail rows, cleared after the
    // footer of group `resetGroup` prints (-1: never, the report's total).
    int addTotal(const QString& field, int resetGroup = -1);
    double total(int id) const;
    ReportElement::ValueFn totalValue(int id) const;

    // Value functions for the common texts.
    static ReportElement::ValueFn field(const QString& name);
    static ReportElement::ValueFn pageNumber();
    static ReportElement::ValueFn pageOfPages();   // "1 de 3"
    static ReportElement::ValueFn reportTitle();
    static ReportElement::ValueFn groupKey(int group);
    static ReportElement::ValueFn dateTime(const QString& format = QStringLiteral("dd/MM/yyyy hh:mm:ss"));

    // Lays the pages out and keeps them; with append they follow the pages already
    // prepared. False when this run gave no page.
    bool prepare(bool append = false);
    void clearPrepared();
    // Moves the pages `other` prepared behind the pages kept here: several
    // reports in one job, each with its own page numbers and page size.
    void appendPrepared(Report& other);
    int preparedPageCount() const;
    // Sets each side above 0 as the margin of every prepared page (report units);
    // the pages' content moves with the top and left margins.
    void setPreparedMargins(const QMarginsF& margins);

    // The number of pages the report prints (prepared: the pages kept).
    int pageCount();
    // The size of the pages as they print: a roll's as long as its content.
    QSizeF printedPageSize();
    // Draws every page on `device` (a QPdfWriter, a QPrinter), `painter` active on it.
    void render(QPainter& painter, QPagedPaintDevice& device);
    // Draws pages `first` to `last` (counted from 1), each on the painter that
    // `painterOf(page)` gives, scaled here to its device. The run stops once `last`
    // is drawn, so a viewer shows the first pages of a long report at the cost of
    // counting its pages and laying out those pages only. With `counted` the count
    // of the last pageCount() stands (a viewer over data that does not change).
    void renderPages(int first, int last, const std::function<QPainter*(int page)>& painterOf, bool counted = false);
    // Output. False when the file or printer cannot be opened. The PDF is written
    // whole to a temporary file put in the place of `path` only when complete.
    bool exportPdf(const QString& path);
    // Sends the pages as one job to the print queue `printer` (empty: the default
    // queue). True only once the queue accepted the job; otherwise false, and
    // printError() says why.
    bool print(const QString& printer, int copies);
    QString printError() const { return printError_; }
    // The printed texts and numbers, one row per printed band and one cell per
    // element, left to right, in the order they print.
    bool exportXlsx(const QString& path);

    // Runs the report into any sink; used by the outputs above.
    void run(ReportSink& sink);

private:
    struct Total {
        QString field;
        int resetGroup;
        double value = 0;
    };
    void resetTotals(int group);
    // Sets up `writer` for the report's pages and draws them all on it; false when
    // the painter cannot start or finish on it.
    bool renderPdf(QPdfWriter& writer);
    // The whole PDF document with its information; empty when it cannot be drawn.
    QByteArray pdfDocument();
    void renderPrepared(QPainter& painter, QPagedPaintDevice& device);
    // Draws the prepared page `index` (from 0) with the fonts kept in `fonts` for
    // the painter's device.
    void paintPrepared(QPainter& painter, int index, QHash<QFont, QFont>& fonts);

    // The height of a roll's page after a run: its content, never under the minimum.
    qreal rollHeight() const;

    int pageCount_ = 0;
    qreal contentBottom_ = 0;   // where the last band of the last run ended
    QString printError_;
    nvx::db::DataSet* data_ = nullptr;
    std::vector<std::unique_ptr<ReportBand>> bands_;
    std::vector<std::unique_ptr<ReportBand>> groupBands_;
    std::deque<Group> groups_;   // references to groups stay valid
    std::vector<Total> totals_;
    std::vector<std::unique_ptr<ReportBand>> children_;
    std::map<QString, nvx::db::DataSet*> dataSets_;
    std::map<QString, QVariant> variables_;
    std::vector<PreparedPage> prepared_;
};

} // namespace nvx::report
