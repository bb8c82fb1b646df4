#pragma once
#include "platform/report/reportcontext.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>

class QPainter;

namespace nvx::report {

// One printed thing of a band, placed in report units (pixels at 96 dpi, relative
// to the band's top left corner). Texts take their value from a function of the
// context (a constant, a field of the current row, a page number, a total) and
// show it with their alignment; a memo wraps its words inside its rectangle.
class ReportElement {
public:
    enum class Kind { Text, Image, Line, Rectangle, Ellipse, Barcode, QrCode };
    using ValueFn = std::function<QVariant(const ReportContext&)>;

    ReportElement(Kind kind, QString name, QRectF rect);

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }

    QRectF rect;
    bool visible = true;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;     // a memo
    qreal rotation = 0;        // texts: turned this many degrees anticlockwise about the centre
    bool stretch = false;      // a memo grows downwards to hold its text, and its band with it
    // A memo whose text goes on elsewhere: it shows the whole lines that fit its
    // rectangle, and overflowText() gives the rest.
    bool overflows = false;
    int decimals = -1;         // numbers shown with this many decimals, Brazilian style
    QString prefix;            // text printed before the value ("Página: ")
    ValueFn value;             // texts, barcodes and QR codes; images: the picture's bytes
    // When set, gives `visible` anew each time the element's band is about to print.
    std::function<bool(const ReportContext&)> visibleWhen;
    QImage image;              // images
    bool autoSize = false;     // an image takes the size of its picture
    bool center = false;       // an image is centred in its rectangle
    int symbology = 20;        // barcodes: the libzint symbology (20 is Code 128)
    qreal penWidth = 1;        // lines and shapes
    bool filled = false;

    // The text printed for the context (prefix and formatted value); empty for
    // elements that print no text.
    QString text(const ReportContext& ctx) const;
    // The text of an overflowing memo left over after the lines it shows; empty
    // when all of it fits.
    QString overflowText(const ReportContext& ctx) const;
    // The value as a spreadsheet cell takes it: numbers stay numbers.
    QVariant cell(const ReportContext& ctx) const;
    // Gives an image element its picture; with autoSize the rectangle follows it.
    void setImage(const QImage& picture);

    // The height the element needs: its own, or for a stretching memo the height of
    // its wrapped text when that is more.
    qreal neededHeight(const ReportContext& ctx) const;

    // A copy that prints the same thing for `ctx` with nothing left to look up:
    // the text, picture or code fixed, a stretching memo given its height.
    ReportElement resolved(const ReportContext& ctx) const;

    void paint(QPainter& p, const QPointF& origin, const ReportContext& ctx, qreal height = -1) const;

private:
    QString fullText(const ReportContext& ctx) const;
    // Whether `s` lies inside a rectangle of `size` as the painter lays it out.
    bool fits(const QString& s, const QSizeF& size) const;

    Kind kind_;
    // The last text a stretching memo measured, at which width, and its height.
    mutable QString measuredText_;
    mutable qreal measuredWidth_ = 0;
    mutable qreal measuredHeight_ = -1;
    // A resolved text, fixed for good, and whether it was measured inside its
    // rectangle (-1: not measured yet): such a text is drawn without cutting.
    bool fixed_ = false;
    mutable signed char fits_ = -1;
    QString name_;
};

// Lets go of what painting keeps for the pages that follow (fonts made for the
// device, lines laid out, symbols encoded) on this thread: an output calls it when
// its pages are drawn.
void releasePaintCaches();

// Starts encoding `symbols` (libzint's symbology and the bytes a barcode element
// draws) on a few worker threads, in the order given, for the pages
// this thread draws next; a symbol drawn before its worker is done waits for it.
// They are the same symbols as those encoded while drawing, and last until
// releasePaintCaches().
void encodeSymbolsAhead(const QList<QPair<int, QByteArray>>& symbols);

// A number with the decimal comma and the thousands point ("1.234,50").
QString formatNumber(double value, int decimals);

} // namespace nvx::report
