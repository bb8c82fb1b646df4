/*
 * Turns an XML report definition into a tree of bands and objects, then lays that tree onto a
 * Report as printable bands and elements. One Reader walks the XML for each parse, throws
 * ReportDefinitionError at the first thing it refuses, and fills a Layout that the finished
 * ReportDefinition keeps. load adds a process-wide cache in front of parse. applyTo lays the bands
 * first and links overflowing memos afterwards, since a memo may go on in a band further down.
 * Field and dataset names are checked against a real report only by checkDataSets; while printing,
 * an unknown one reads as nothing.
 */
#include "platform/report/reportdefinition.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/report.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace nvx::report {

namespace {

// Definitions measure in millimetres and the layout in units of 1/96 inch: 25.4 mm become 96
// units, and a page 210 mm wide about 793.7.
constexpr qreal UnitsPerMm = 96.0 / 25.4;
const QString RootName = QStringLiteral("nvxreport");

// A field of a registered dataset, or (no dataset) a report variable, named
// where the definition names it.
struct FieldRef {
    // Which of the two is filled tells what is meant: both for a field, only field for a variable,
    // only dataSet for a band's own dataset (see collectRefs), neither for no reference at all.
    // The line is kept because checkDataSets reports errors long after the reader is gone.
    QString dataSet, field;
    int line = 0;
    bool set() const { return !dataSet.isEmpty() || !field.isEmpty(); }
    bool variable() const { return dataSet.isEmpty() && !field.isEmpty(); }
};

// A piece of a text: literal, a field's value, the page number or the page count.
struct Segment {
    // text is used by Literal and ref by Field; the page kinds need neither, as their numbers come
    // from the context at print time.
    enum Kind { Literal, Field, Page, TotalPages } kind = Literal;
    QString text;
    FieldRef ref;
};

// The display mask of numbers: decimals and whether thousands are grouped.
struct Mask {
    // -1 means no mask was given, which differs from 0: with 0 decimals 2.5 is rounded to a whole
    // number, with -1 it prints as "2,5".
    int decimals = -1;
    bool thousands = false;
};

// A comparison of a field or variable with a constant. Without a reference there is no condition,
// and ruleOf then gives no rule. The constant stays text here; holds decides at print time whether
// to compare it as a number.
struct Condition {
    FieldRef ref;
    QString op = QStringLiteral("eq");
    QString value;
};

// One object of a band, with the settings of every kind side by side; readObject fills those its
// kind allows and layBand passes them on by kind. Lengths are already in layout units.
struct Object {
    ReportElement::Kind kind = ReportElement::Kind::Text;
    QString name;
    int line = 0;
    QRectF rect;
    bool visible = true;
    Condition showIf;
    // Empty when the memo has no content, which checkOverflows requires of a memo that receives an
    // overflow.
    std::vector<Segment> text;
    Mask mask;
    QFont font;   // memos: the family, size, weight and slant; one object for equal ones

    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false, stretch = false;
    qreal rotation = 0;
    QString overflow;   // the memo the text that does not fit goes on in
    // Loaded while the definition is read, for a picture given by file. A picture given by field
    // leaves this null and is fetched through `picture` for each print.
    QImage image;
    FieldRef picture;
    bool center = false;
    // Already converted, so it can serve as the fallback of number(), which converts only what it
    // reads from the file.
    qreal penWidth = 0.25 * UnitsPerMm;
    bool filled = false;
};

// A band as the definition describes it, before any report exists. The child is owned through a
// pointer, so a chain of children nests inside its parent and a Band can be moved but not copied.
struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    int line = 0;
    qreal height = 0;
    QString dataSet;
    bool firstPageOnly = false;
    bool laterPagesOnly = false;
    int columns = 1;
    qreal columnWidth = 0;
    bool visible = true;
    Condition showIf;
    std::vector<Object> objects;
    // Null when no band follows; a band has at most one child, and longer chains are made by
    // giving the child a child.
    std::unique_ptr<Band> child;
};

} // namespace

// All that reading produces. It is not changed once the definition is built, so applyTo may keep
// plain pointers to its objects while it works, and one definition can be applied to many reports.
struct ReportDefinition::Layout {
    QString path, title;
    QSizeF page;
    QMarginsF margins;
    std::vector<Band> bands;
};

namespace {

// The value of a band's type attribute to the kind it makes. Kinds missing here cannot be declared
// by a definition: Child has its own <child> element, and the group bands have no name in the
// format.
const std::map<QString, BandKind>& bandTypes()
{
    static const std::map<QString, BandKind> types{
        {QStringLiteral("title"), BandKind::Title},
        {QStringLiteral("pageHeader"), BandKind::PageHeader},
        {QStringLiteral("columnHeader"), BandKind::ColumnHeader},
        {QStringLiteral("masterData"), BandKind::Detail},
        {QStringLiteral("detailData"), BandKind::SubDetail},
        {QStringLiteral("detailFooter"), BandKind::SubDetailFooter},
        {QStringLiteral("masterFooter"), BandKind::MasterFooter},
        {QStringLiteral("summary"), BandKind::Summary},
        {QStringLiteral("pageFooter"), BandKind::PageFooter},
    };
    return types;
}

// The tag of an object to the element kind it makes. A new tag also needs its attributes listed in
// readObject and its settings copied in layBand.
const std::map<QString, ReportElement::Kind>& objectKinds()
{
    static const std::map<QString, ReportElement::Kind> kinds{
        {QStringLiteral("memo"), ReportElement::Kind::Text},
        {QStringLiteral("picture"), ReportElement::Kind::Image},
        {QStringLiteral("line"), ReportElement::Kind::Line},
        {QStringLiteral("rectangle"), ReportElement::Kind::Rectangle},
        {QStringLiteral("barcode"), ReportElement::Kind::Barcode},
        {QStringLiteral("qrcode"), ReportElement::Kind::QrCode},
    };
    return kinds;
}

// Reads a definition token by token and stops at the first thing the format
// does not have.
class Reader {
public:
    // Serves one definition: the XML position, the names used and the fonts made all belong to a
    // single read().
    Reader(const QByteArray& text, QString path, QString folder)
        : x_(text), text_(text), path_(std::move(path)), folder_(std::move(folder)) {}

    // The read functions share one contract: each is entered on the start tag of its element,
    // takes the attributes before moving on, and returns on the matching end tag. A function that
    // stopped short would make its caller's nextChild see the wrong level.
    std::unique_ptr<ReportDefinition::Layout> read();

private:
    using Kind = ReportDefinitionError::Kind;
    // Without a line the reader's present position is reported. Checks made after the reader has
    // moved on, such as checkOverflows, must pass the line kept in the object.
    [[noreturn]] void fail(const QString& reason, int line = -1) const
    {
        throw ReportDefinitionError(Kind::Invalid, path_, line < 0 ? int(x_.lineNumber()) : line, reason);
    }
    [[noreturn]] void failXml() const;
    QString element() const { return x_.name().toString(); }
    // Every attribute of the current element must be one of `names`.
    void allow(std::initializer_list<const char*> names) const;
    QString text(const char* name, const QString& fallback = {}) const;
    qreal number(const char* name, qreal fallback, bool mm = true) const;
    bool flag(const char* name, bool fallback) const;
    FieldRef fieldRef(const QString& ref) const;
    // The next element inside the current one (false at its end); text between
    // elements must be blank.
    bool nextChild();
    void readPage(ReportDefinition::Layout& layout);
    void readBand(Band& band, int depth);
    void readCommon(Object& o);
    void readObject(Object& o, const QString& tag);
    QString readContent();
    std::vector<Segment> segments(const QString& text) const;
    Mask mask(const QString& text) const;
    QImage pictureFile(const QString& file) const;
    void unique(const QString& name);
    void checkOverflows(const ReportDefinition::Layout& layout) const;

    QXmlStreamReader x_;
    // Kept beside the stream reader, since read() looks at the raw text to tell an empty or
    // non-XML file from a broken definition.
    QByteArray text_;
    QString path_, folder_;
    // Names of bands and objects together, in one space for the whole definition.
    std::vector<QString> names_;
    // Keyed by family, pixel size, bold and italic.
    std::map<std::tuple<QString, int, bool, bool>, QFont> fonts_;
};

void Reader::failXml() const
{
    switch (x_.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        fail(QString::fromUtf8("o arquivo termina antes do fim da definição"));
    case QXmlStreamReader::NotWellFormedError:
        fail(QString::fromUtf8("XML malformado"));
    default:
        fail(QString::fromUtf8("não foi possível ler o XML"));
    }
}

// Must run before the attributes are read: text() answers the fallback for a name it does not
// find, so a misspelt attribute would otherwise pass unnoticed.
void Reader::allow(std::initializer_list<const char*> names) const
{
    for (const auto& a : x_.attributes()) {
        bool known = false;
        for (const char* n : names)
            known = known || a.name() == QLatin1String(n);
        // A prefixed attribute is refused even when its local name is known, because the format
        // has no namespaces.
        if (!known || !a.namespaceUri().isEmpty())
            fail(QString::fromUtf8("atributo \"%1\" desconhecido em <%2>").arg(a.qualifiedName().toString(), element()));
    }
}

// The default fallback is a null string, by which callers tell a missing attribute from one that
// was written.
QString Reader::text(const char* name, const QString& fallback) const
{
    const QLatin1String n(name);
    return x_.attributes().hasAttribute(n) ? x_.attributes().value(n).toString() : fallback;
}

// Gives a length in layout units, or the bare number when mm is false (font size and rotation).
// The fallback is returned as it is, so callers must pass it already converted: a left of "10"
// gives about 37.8, while a missing one gives the fallback untouched.
qreal Reader::number(const char* name, qreal fallback, bool mm) const
{
    const QString s = text(name);
    if (s.isNull())
        return fallback;
    bool ok = false;
    const qreal v = s.toDouble(&ok);
    // The limit applies to the number as written, before conversion, so a length may reach 10000
    // mm. Negative values are refused here too, which holds for rotation as well.
    if (!ok || v < 0 || v > 10000)
        fail(QString::fromUtf8("valor \"%1\" inválido no atributo \"%2\"").arg(s, QLatin1String(name)));
    return mm ? v * UnitsPerMm : v;
}

bool Reader::flag(const char* name, bool fallback) const
{
    const QString s = text(name);
    if (s.isNull())
        return fallback;
    // Only the two exact words count; "1", "True" or "yes" stop the reading instead of quietly
    // meaning false.
    if (s != QLatin1String("true") && s != QLatin1String("false"))
        fail(QString::fromUtf8("o atributo \"%1\" vale \"true\" ou \"false\", não \"%2\"").arg(QLatin1String(name), s));
    return s == QLatin1String("true");
}

// Reads a reference from an attribute, where the field is not quoted: "Pedido.Total" gives dataset
// Pedido and field Total, "Total" alone the variable Total. References inside a memo's text have
// another form and go through segments().
FieldRef Reader::fieldRef(const QString& ref) const
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    static const QRegularExpression variable(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (variable.match(ref).hasMatch())
        return {{}, ref, int(x_.lineNumber())};
    const auto m = re.match(ref);
    if (!m.hasMatch())
        fail(QString::fromUtf8("campo \"%1\" inválido: escreva Conjunto.Campo ou o nome de uma variável").arg(ref));
    return {m.captured(1), m.captured(2), int(x_.lineNumber())};
}

// Moves to the next child's start tag, or onto the current element's end tag. Calling it again
// after it answered false would read on in the parent, so each loop stops at the first false.
bool Reader::nextChild()
{
    while (!x_.atEnd()) {
        switch (x_.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Characters:
            // The line breaks and indentation between elements arrive as characters and are
            // skipped; other text there has no object to belong to.
            if (!x_.isWhitespace())
                fail(QString::fromUtf8("texto fora de um objeto"));
            break;
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::Invalid:
            failXml();
        default:
            fail(QString::fromUtf8("conteúdo não permitido"));
        }
    }
    // Reached when the document ends with the element still open; failXml does not return, so no
    // value is needed here.
    failXml();
}

// Each overflow names another memo, with no text of its own, that receives the
// text of one memo only.
void Reader::checkOverflows(const ReportDefinition::Layout& layout) const
{
    // By name, over all bands and their children. No object is lost by this, since unique() has
    // already refused repeated names.
    std::map<QString, const Object*> objects;
    std::function<void(const Band&)> collect = [&](const Band& b) {
        for (const Object& o : b.objects)
            objects[o.name] = &o;
        if (b.child)
            collect(*b.child);
    };
    for (const Band& b : layout.bands)
        collect(b);
    std::vector<QString> targets;
    // Walks the memos in name order, so with several mistakes the one reported first need not be
    // the first in the file.
    for (const auto& [name, o] : objects) {
        if (o->overflow.isEmpty())
            continue;
        const auto it = objects.find(o->overflow);
        // The target may lie in any band, before or after the source, which is why this runs once
        // the whole page has been read. A memo may not continue in itself.
        if (it == objects.end() || it->second->kind != ReportElement::Kind::Text || o->overflow == name)
            fail(QString::fromUtf8("o memo \"%1\" continua em \"%2\", que não é outro memo da definição")
                     .arg(name, o->overflow),
                 o->line);
        // linkOverflow replaces the target's value function, so a text written there would be
        // lost. Even a single blank counts as text, because readContent keeps white space.
        if (!it->second->text.empty())
            fail(QString::fromUtf8("o memo \"%1\", onde \"%2\" continua, deve estar vazio").arg(o->overflow, name),
                 it->second->line);
        // The target has one value function and so can take the rest of one source only: if A and
        // B both continued in C, one of the two rests would vanish.
        if (std::find(targets.begin(), targets.end(), o->overflow) != targets.end())
            fail(QString::fromUtf8("o memo \"%1\" já recebe a continuação de outro memo").arg(o->overflow), o->line);
        targets.push_back(o->overflow);
    }
}

// Checks the form of a name and records it. An empty name fails the pattern, so each band and
// object must be named. Later steps look objects up by name alone and rely on there being no
// repeats.
void Reader::unique(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        fail(QString::fromUtf8("nome \"%1\" inválido em <%2>").arg(name, element()));
    if (std::find(names_.begin(), names_.end(), name) != names_.end())
        fail(QString::fromUtf8("o nome \"%1\" já foi usado").arg(name));
    names_.push_back(name);
}

// Checks the prologue, the root, the single <page> and what follows the root, in that order.
// NotADefinition means the text is something else altogether; Invalid means it is a definition
// with a mistake in it.
std::unique_ptr<ReportDefinition::Layout> Reader::read()
{
    if (text_.trimmed().isEmpty())
        throw ReportDefinitionError(Kind::Invalid, path_, 0, QString::fromUtf8("arquivo vazio"));
    // Up to the root element: a declaration and comments only.
    while (!x_.atEnd()) {
        const auto token = x_.readNext();
        if (token == QXmlStreamReader::StartElement)
            break;
        if (token == QXmlStreamReader::Invalid) {
            // Looks at the text only after the XML reader has given up: a first character other
            // than '<' means this was never XML, while anything else is XML with an error in it.
            if (!text_.trimmed().startsWith('<'))
                throw ReportDefinitionError(Kind::NotADefinition, path_, 0, QString::fromUtf8("não é um documento XML"));
            failXml();
        }
        if (token == QXmlStreamReader::DTD)
            fail(QString::fromUtf8("declaração de tipo de documento não permitida"));
        if (token == QXmlStreamReader::ProcessingInstruction)
            fail(QString::fromUtf8("instrução de processamento não permitida"));
    }
    // The loop can also end without having met any element.
    if (!x_.isStartElement())
        failXml();
    // Compared before any attribute, so that a well-formed document of another kind is reported as
    // NotADefinition and not as having unknown attributes.
    if (x_.name() != RootName || !x_.namespaceUri().isEmpty())
        throw ReportDefinitionError(Kind::NotADefinition, path_, int(x_.lineNumber()),
                                    QString::fromUtf8("o elemento raiz <%1> não é de uma definição de relatório")
                                        .arg(x_.qualifiedName().toString()));
    allow({"version", "title"});
    if (text("version") != QLatin1String("1"))
        fail(QString::fromUtf8("versão \"%1\" desconhecida (esperada \"1\")").arg(text("version")));
    auto layout = std::make_unique<ReportDefinition::Layout>();
    layout->path = path_;
    layout->title = text("title");
    bool page = false;
    while (nextChild()) {
        if (element() != QLatin1String("page"))
            fail(QString::fromUtf8("elemento <%1> desconhecido em <%2>").arg(element(), RootName));
        if (page)
            fail(QString::fromUtf8("a definição tem uma só <page>"));
        page = true;
        readPage(*layout);
    }
    if (!page)
        fail(QString::fromUtf8("falta o elemento <page>"));
    // Needs all bands, and so comes after the page; the reader is past them by now, which is why
    // objects keep their own line.
    checkOverflows(*layout);
    // Nothing but comments and blanks after the root.
    while (!x_.atEnd()) {
        const auto token = x_.readNext();
        if (token == QXmlStreamReader::Invalid)
            failXml();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::ProcessingInstruction
            || (token == QXmlStreamReader::Characters && !x_.isWhitespace()))
            fail(QString::fromUtf8("conteúdo depois do fim da definição"));
    }
    return layout;
}

// Reads the page's measures, then its bands in the order they are written. Rules between bands
// wait until the loop is over, so a detailData may be written before its masterData.
void Reader::readPage(ReportDefinition::Layout& layout)
{
    allow({"width", "height", "left", "top", "right", "bottom"});
    // The fallbacks are an A4 page, 210 by 297 mm, with margins of 10 mm. They are multiplied here
    // because number() does not convert a fallback.
    layout.page = QSizeF(number("width", 210 * UnitsPerMm), number("height", 297 * UnitsPerMm));
    const qreal m = 10 * UnitsPerMm;
    layout.margins = QMarginsF(number("left", m), number("top", m), number("right", m), number("bottom", m));
    // Margins that just meet are refused as well: on a page 210 wide, 105 left and 105 right leave
    // nothing to print on.
    if (layout.page.width() <= layout.margins.left() + layout.margins.right()
        || layout.page.height() <= layout.margins.top() + layout.margins.bottom())
        fail(QString::fromUtf8("as margens não deixam espaço na página"));
    while (nextChild()) {
        if (element() != QLatin1String("band"))
            fail(QString::fromUtf8("elemento <%1> desconhecido em <page>").arg(element()));
        const QString type = text("type");
        const auto it = bandTypes().find(type);
        if (it == bandTypes().end())
            fail(QString::fromUtf8("tipo de banda \"%1\" desconhecido").arg(type));
        // One band of each type to a page; further strips are made by chaining children.
        for (const Band& b : layout.bands)
            if (b.kind == it->second)
                fail(QString::fromUtf8("a página já tem uma banda \"%1\"").arg(type));
        Band band;
        band.kind = it->second;
        // Depth 0 marks a band of the page itself; it grows by one for each child inside another.
        readBand(band, 0);
        layout.bands.push_back(std::move(band));
    }
    // A band that follows another is refused without it: it would never print.
    auto has = [&](BandKind kind) {
        return std::any_of(layout.bands.begin(), layout.bands.end(), [kind](const Band& b) { return b.kind == kind; });
    };
    struct Need {
        BandKind kind, required;
        const char *name, *requiredName;
    };
    // The chain is covered link by link: a detailFooter needs a detailData, which in turn needs a
    // masterData.
    const Need needs[] = {
        {BandKind::SubDetail, BandKind::Detail, "detailData", "masterData"},
        {BandKind::SubDetailFooter, BandKind::SubDetail, "detailFooter", "detailData"},
        {BandKind::MasterFooter, BandKind::Detail, "masterFooter", "masterData"},
    };
    for (const Need& n : needs)
        if (has(n.kind) && !has(n.required))
            fail(QString::fromUtf8("a banda \"%1\" precisa de uma banda \"%2\"")
                     .arg(QLatin1String(n.name), QLatin1String(n.requiredName)));
}

// Reads one band and, by recursion, its children. The kind must be set by the caller beforehand,
// as it decides which attributes are allowed.
void Reader::readBand(Band& band, int depth)
{
    constexpr int MaxChildren = 16;
    const bool child = depth > 0;
    // Bounds the recursion here and in the later walks over the same tree: a band of the page may
    // have 16 children nested below it, and the 17th is refused.
    if (depth > MaxChildren)
        fail(QString::fromUtf8("bandas filhas encadeadas demais (no máximo %1)").arg(MaxChildren));
    band.line = int(x_.lineNumber());
    const bool data = band.kind == BandKind::Detail || band.kind == BandKind::SubDetail;
    const bool pages = !child
        && (band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader
            || band.kind == BandKind::PageFooter);
    // These two can be limited to the pages after the first, where the page bands and children can
    // be limited to the first page.
    const bool later = band.kind == BandKind::MasterFooter || band.kind == BandKind::Summary;
    // Tested ahead of the others, since a child takes no type but may have a dataset, columns and
    // a page limit together.
    if (child)
        allow({"name", "height", "visible", "showIf", "op", "value", "pages", "dataset", "columns", "columnWidth"});
    else if (later)
        allow({"type", "name", "height", "visible", "showIf", "op", "value", "pages"});
    else if (data)
        allow({"type", "name", "height", "visible", "showIf", "op", "value", "dataset"});
    else if (pages)
        allow({"type", "name", "height", "visible", "showIf", "op", "value", "pages"});
    else
        allow({"type", "name", "height", "visible", "showIf", "op", "value"});
    band.name = text("name");
    // Taken before the objects are read, so an object cannot reuse the name of the band that holds
    // it.
    unique(band.name);
    band.height = number("height", 0);
    band.visible = flag("visible", true);
    if (data || child)
        band.dataSet = text("dataset");
    // A master or detail band without rows to run over means nothing; for a child the dataset is
    // optional, and without one it prints as a plain strip.
    if (data && band.dataSet.isEmpty())
        fail(QString::fromUtf8("a banda \"%1\" precisa do atributo \"dataset\"").arg(band.name));
    // Bands whose list above has no pages attribute get "every" here, so both flags below stay
    // false for them.
    const QString on = text("pages", QStringLiteral("every"));
    // Each band accepts one word besides "every": a summary with pages="first" is refused, and so
    // is a page header with "later".
    const QLatin1String other(later ? "later" : "first");
    if (on != QLatin1String("every") && on != other)
        fail(QString::fromUtf8("o atributo \"pages\" vale \"%1\" ou \"every\", não \"%2\"").arg(other, on));
    band.firstPageOnly = on == QLatin1String("first");
    band.laterPagesOnly = on == QLatin1String("later");
    if (const QString c = text("columns"); !c.isNull()) {
        bool ok = false;
        band.columns = c.toInt(&ok);
        if (!ok || band.columns < 1 || band.columns > 20)
            fail(QString::fromUtf8("valor \"%1\" inválido no atributo \"columns\" (de 1 a 20)").arg(c));
    }
    // 0 leaves the width to be shared out among the columns. Bands that do not allow the column
    // attributes keep one column of width 0.
    band.columnWidth = number("columnWidth", 0);
    if ((band.columns > 1 || band.columnWidth > 0) && band.dataSet.isEmpty())
        fail(QString::fromUtf8("colunas só valem numa banda filha com \"dataset\""));
    Object conditionOnly;
    // All attributes must be taken before the loop below, as the first nextChild leaves this
    // element's start tag behind.
    readCommon(conditionOnly);   // the condition attributes, shared with objects
    band.showIf = conditionOnly.showIf;
    while (nextChild()) {
        const QString tag = element();
        if (tag == QLatin1String("child")) {
            if (band.child)
                fail(QString::fromUtf8("a banda \"%1\" já tem uma banda filha").arg(band.name));
            band.child = std::make_unique<Band>();
            band.child->kind = BandKind::Child;
            // Returns on the </child> tag, so the loop goes on with what follows it in this band.
            // Objects may stand before or after the child.
            readBand(*band.child, depth + 1);
            continue;
        }
        const auto it = objectKinds().find(tag);
        if (it == objectKinds().end())
            fail(QString::fromUtf8("elemento <%1> desconhecido na banda \"%2\"").arg(tag, band.name));
        Object o;
        o.kind = it->second;
        readObject(o, tag);
        band.objects.push_back(std::move(o));
    }
}

// Fills showIf alone. A comparison without a field is refused rather than ignored, since the
// object would then print unconditionally.
void Reader::readCommon(Object& o)
{
    const QString field = text("showIf");
    if (field.isNull()) {
        if (x_.attributes().hasAttribute(QLatin1String("op")) || x_.attributes().hasAttribute(QLatin1String("value")))
            fail(QString::fromUtf8("\"op\" e \"value\" só valem com \"showIf\""));
        return;
    }
    o.showIf.ref = fieldRef(field);
    o.showIf.op = text("op", QStringLiteral("eq"));
    // holds treats whatever is not one of its first five operators as "ge", so an unknown one has
    // to be stopped here.
    static const QStringList ops{"eq", "ne", "lt", "le", "gt", "ge"};
    if (!ops.contains(o.showIf.op))
        fail(QString::fromUtf8("operador \"%1\" desconhecido (eq, ne, lt, le, gt, ge)").arg(o.showIf.op));
    o.showIf.value = text("value");
}

// Reads one object, whose kind the caller has set. The attributes come first and the content last,
// because reading the content moves the reader to the object's end tag.
void Reader::readObject(Object& o, const QString& tag)
{
    using K = ReportElement::Kind;
    o.line = int(x_.lineNumber());
    // Each kind lists its own attributes, so the general reads further down (color, penWidth,
    // filled) simply find nothing for the kinds that do not allow them.
    switch (o.kind) {
    case K::Text:
        allow({"name", "left", "top", "width", "height", "visible", "showIf", "op", "value", "font", "size", "bold",
               "italic", "color", "align", "valign", "wrap", "stretch", "rotation", "mask", "overflow"});
        break;
    case K::Image:
        allow({"name", "left", "top", "width", "height", "visible", "showIf", "op", "value", "file", "field", "center"});
        break;
    case K::Line:
        allow({"name", "left", "top", "width", "height", "visible", "showIf", "op", "value", "color", "penWidth"});
        break;
    case K::Rectangle:
        allow({"name", "left", "top", "width", "height", "visible", "showIf", "op", "value", "color", "penWidth",
               "filled"});
        break;
    case K::Barcode:
        allow({"name", "left", "top", "width", "height", "visible", "showIf", "op", "value", "type"});
        break;
    default:
        allow({"name", "left", "top", "width", "height", "visible", "showIf", "op", "value"});
        break;
    }
    o.name = text("name");
    // Also the key under which layBand records the element, so that linkOverflow can find it.
    unique(o.name);
    o.rect = QRectF(number("left", 0), number("top", 0), number("width", 0), number("height", 0));
    o.visible = flag("visible", true);
    readCommon(o);
    if (const QString c = text("color"); !c.isNull()) {
        o.color = QColor(c);
        // QColor also understands names such as "red"; asking for the '#' keeps those out.
        if (!o.color.isValid() || !c.startsWith(QLatin1Char('#')))
            fail(QString::fromUtf8("cor \"%1\" inválida (escreva #RRGGBB)").arg(c));
    }
    o.penWidth = number("penWidth", o.penWidth);
    o.filled = flag("filled", false);
    if (o.kind == K::Text) {
        const qreal size = number("size", 8, false);
        // A pixel size has to be above zero, and number() lets 0 through.
        if (size <= 0)
            fail(QString::fromUtf8("tamanho de fonte inválido"));
        // Memos of one font share one: the font's glyphs are looked up once.
        const auto key = std::make_tuple(text("font", QStringLiteral("Arial")), std::max(1, qRound(size * 96 / 72)),
                                         flag("bold", false), flag("italic", false));
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            QFont f(std::get<0>(key));
            f.setPixelSize(std::get<1>(key));
            f.setBold(std::get<2>(key));
            f.setItalic(std::get<3>(key));
            it = fonts_.emplace(key, f).first;
        }
        o.font = it->second;
        o.wrap = flag("wrap", false);
        o.stretch = flag("stretch", false);
        o.rotation = number("rotation", 0, false);
        // Checked now, so that a bad mask stops the reading and not the printing.
        o.mask = mask(text("mask"));
        o.overflow = text("overflow");
        const QString align = text("align", QStringLiteral("left"));
        const QString valign = text("valign", QStringLiteral("top"));
        // Horizontal and vertical words are kept in separate maps because "center" means a
        // different flag in each; the two results are joined into one alignment.
        static const std::map<QString, Qt::Alignment> h{{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter},
                                                         {"right", Qt::AlignRight}, {"justify", Qt::AlignJustify}};
        static const std::map<QString, Qt::Alignment> v{
            {"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
        if (!h.count(align))
            fail(QString::fromUtf8("alinhamento \"%1\" desconhecido").arg(align));
        if (!v.count(valign))
            fail(QString::fromUtf8("alinhamento vertical \"%1\" desconhecido").arg(valign));
        o.align = h.at(align) | v.at(valign);
    }
    // The attribute may be left out; if written, it must name the one type accepted.
    if (o.kind == K::Barcode && text("type", QStringLiteral("code128")) != QLatin1String("code128"))
        fail(QString::fromUtf8("tipo de código de barras \"%1\" desconhecido (code128)").arg(text("type")));
    if (o.kind == K::Image) {
        o.center = flag("center", false);
        const QString file = text("file"), field = text("field");
        // With neither of the two the picture is accepted and has nothing to show.
        if (!file.isNull() && !field.isNull())
            fail(QString::fromUtf8("a imagem \"%1\" vem de \"file\" ou de \"field\", não dos dois").arg(o.name));
        if (!field.isNull())
            o.picture = fieldRef(field);
        if (!file.isNull())
            o.image = pictureFile(file);
    }
    const bool content = o.kind == K::Text || o.kind == K::Barcode || o.kind == K::QrCode;
    if (content) {
        const int line = o.line;
        o.text = segments(readContent());
        for (Segment& s : o.text)
            s.ref.line = line;
    } else if (nextChild()) {
        // For the kinds without content, nextChild is what consumes the end tag; a true answer
        // means there was an element inside.
        fail(QString::fromUtf8("elemento <%1> não permitido em <%2>").arg(element(), tag));
    }
}

// Gathers the whole text of an object, white space included, up to its end tag. The text can come
// in several pieces, for instance around a comment, and these are joined.
QString Reader::readContent()
{
    // Copied first, since element() names another element once the reader has moved on.
    const QString tag = element();
    QString s;
    while (!x_.atEnd()) {
        switch (x_.readNext()) {
        case QXmlStreamReader::Characters:
            s += x_.text();
            break;
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::EndElement:
            return s;
        case QXmlStreamReader::StartElement:
            fail(QString::fromUtf8("elemento <%1> não permitido em <%2>").arg(element(), tag));
        case QXmlStreamReader::Invalid:
            failXml();
        default:
            fail(QString::fromUtf8("conteúdo não permitido em <%1>").arg(tag));
        }
    }
    failXml();
}

// "[Conjunto."Campo"]" is a field, "[Page]" and "[TotalPages]" the page and the
// count of pages of the document, "[Nome]" a report variable, "[[" a "["; the
// rest is literal.
std::vector<Segment> Reader::segments(const QString& text) const
{
    static const QRegularExpression field(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.\"([^\"\\]]+)\"$"));
    std::vector<Segment> out;
    QString literal;
    // Closes the literal gathered so far. It runs before each reference, to keep the order, and
    // once more at the end; empty literals are dropped, so two adjacent references have nothing
    // between them.
    auto flush = [&] {
        if (!literal.isEmpty())
            out.push_back({Segment::Literal, literal, {}});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i];
            continue;
        }
        // Tested before the search for "]", so "[[x]" prints as "[x]": the doubled bracket gives
        // one, and a "]" outside a reference is an ordinary character.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += QLatin1Char('[');
            ++i;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(']'), i);
        if (end < 0)
            fail(QString::fromUtf8("\"[\" sem \"]\" no texto"));
        const QString inner = text.mid(i + 1, end - i - 1);
        flush();
        // These two words are taken before variables are tried, so a report variable named Page or
        // TotalPages cannot be printed from a text.
        if (inner == QLatin1String("Page")) {
            out.push_back({Segment::Page, {}, {}});
        } else if (inner == QLatin1String("TotalPages")) {
            out.push_back({Segment::TotalPages, {}, {}});
        } else {
            static const QRegularExpression variable(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            // The quoted field name is freer than the one in an attribute: it may hold blanks or
            // accents, but no quote and no "]".
            const auto m = field.match(inner);
            if (variable.match(inner).hasMatch())
                out.push_back({Segment::Field, {}, {{}, inner, 0}});
            else if (!m.hasMatch())
                fail(QString::fromUtf8("referência \"[%1]\" inválida: escreva [Conjunto.\"Campo\"] ou [Variavel]").arg(inner));
            else
                out.push_back({Segment::Field, {}, {m.captured(1), m.captured(2), 0}});
        }
        // Leaves i on the "]"; the loop's own step then goes past it.
        i = end;
    }
    flush();
    return out;
}

// Only two things are taken from the mask: how many zeros follow the point, and whether a comma
// occurs. ",0.00" has its point at index 2 of 5 characters, so 5 - 2 - 1 = 2 decimals with
// thousands grouped; "0" gives none of either.
Mask Reader::mask(const QString& text) const
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression re(QStringLiteral("^[#,]*0+(\\.0+)?$"));
    if (!re.match(text).hasMatch())
        fail(QString::fromUtf8("máscara \"%1\" inválida (por exemplo \",0.00\")").arg(text));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return {dot < 0 ? 0 : int(text.size() - dot - 1), text.contains(QLatin1Char(','))};
}

// A picture file of the definition's folder; a name that leaves it is refused,
// a file that is missing or no picture prints nothing.
QImage Reader::pictureFile(const QString& file) const
{
    // An inline definition may come without a folder, and then there is nothing to resolve the
    // name against.
    if (folder_.isEmpty())
        fail(QString::fromUtf8("esta definição não tem pasta para a imagem \"%1\"").arg(file));
    const QString base = QDir(folder_).canonicalPath();
    const QString full = QDir::cleanPath(QDir(base).filePath(file));
    const QFileInfo info(full);
    // The canonical form resolves links, so a link inside the folder is judged by where it leads.
    // A file that does not exist has no canonical form and is judged by its cleaned path.
    const QString real = info.exists() ? info.canonicalFilePath() : full;
    // The slash is part of the comparison: with a base of /a/rel, the file /a/rel2/x.png starts
    // with the base but does not lie in it.
    if (QDir::isAbsolutePath(file) || file.contains(QLatin1String("..")) || base.isEmpty()
        || !real.startsWith(base + QLatin1Char('/')))
        fail(QString::fromUtf8("a imagem \"%1\" está fora da pasta da definição").arg(file));
    return QImage(real);
}

// A value as a text prints it.
QString display(const QVariant& v, const Mask& mask)
{
    // A null prints as nothing, not as 0, with or without a mask. Binary data has no text form
    // here; pictures take it from valueOf directly.
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::QByteArray)
        return {};
    const bool real = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
    // The mask concerns numbers only and is passed over for texts and dates. With "0.00", 1234.5
    // prints as "1234,50".
    if (db::Field::isNumeric(v) && mask.decimals >= 0) {
        if (mask.thousands)
            return formatNumber(v.toDouble(), mask.decimals);
        return QString::number(v.toDouble(), 'f', mask.decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (real)
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

// The value of a field in the current row of its dataset (after the last row, the
// last one's), or of a report variable; nothing when the dataset is not
// registered, closed or empty, or the variable is not set.
QVariant valueOf(const ReportContext& ctx, const FieldRef& ref)
{
    if (ref.variable())
        return ctx.report ? ctx.report->variable(ref.field) : QVariant();
    // Looked up by name on each call, so a dataset opened or moved to another row after applyTo is
    // read in its present state.
    db::DataSet* ds = ctx.report ? ctx.report->dataSet(ref.dataSet) : nullptr;
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    const db::Field* f = ds->findField(ref.field);
    return f ? f->value() : QVariant();
}

// Compares as numbers when both sides are numbers, otherwise as text. The difference matters: 10
// is greater than 9, but the text "10" sorts before "9".
bool holds(const Condition& c, const ReportContext& ctx)
{
    const QVariant v = valueOf(ctx, c.ref);
    int order = 0;
    bool constant = false;
    const double k = c.value.toDouble(&constant);
    // A null field is left to the text comparison, where it counts as an empty text: against "0"
    // it is less and not equal, so a null amount does not pass for zero.
    const bool numeric = constant && !v.isNull() && db::Field::isNumeric(v);
    if (numeric) {
        const double d = v.toDouble();
        order = d < k ? -1 : d > k ? 1 : 0;
    } else {
        // The text comparison tells upper from lower case and follows character codes, not the
        // language's sorting order.
        const QString s = v.isNull() ? QString() : v.toString();
        order = QString::compare(s, c.value);
        order = order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (c.op == QLatin1String("eq"))
        return order == 0;
    if (c.op == QLatin1String("ne"))
        return order != 0;
    if (c.op == QLatin1String("lt"))
        return order < 0;
    if (c.op == QLatin1String("le"))
        return order <= 0;
    if (c.op == QLatin1String("gt"))
        return order > 0;
    return order >= 0;
}

// An empty function tells the band or element to keep its fixed visible setting. The condition is
// copied into the rule, which can therefore outlive the definition.
std::function<bool(const ReportContext&)> ruleOf(const Condition& c)
{
    if (!c.ref.set())
        return nullptr;
    return [c](const ReportContext& ctx) { return holds(c, ctx); };
}

// Builds the function that composes the text anew for each print. It holds copies of the segments
// and the mask, so the report does not depend on the definition after applyTo. The one mask serves
// all fields of the text and leaves the page numbers alone.
ReportElement::ValueFn textOf(const std::vector<Segment>& segments, const Mask& mask)
{
    return [segments, mask](const ReportContext& ctx) -> QVariant {
        QString s;
        for (const Segment& seg : segments) {
            switch (seg.kind) {
            case Segment::Literal:
                s += seg.text;
                break;
            case Segment::Page:
                s += QString::number(ctx.page);
                break;
            case Segment::TotalPages:
                s += QString::number(ctx.pageCount);
                break;
            case Segment::Field:
                s += display(valueOf(ctx, seg.ref), mask);
                break;
            }
        }
        return s;
    };
}

// Where each object of the definition was laid: its band and its element.
using Placed = std::map<QString, std::pair<ReportBand*, ReportElement*>>;

// Copies one band's settings to the report's band, adds its objects in order and goes on with the
// child. The definition stays unchanged; conditions, texts and field pictures become functions
// that read the context while printing.
void layBand(Report& report, ReportBand& rb, const Band& band, Placed& placed)
{
    rb.visible = band.visible;
    rb.visibleWhen = ruleOf(band.showIf);
    rb.dataSetName = band.dataSet;
    rb.firstPageOnly = band.firstPageOnly;
    rb.laterPagesOnly = band.laterPagesOnly;
    rb.columns = band.columns;
    rb.columnWidth = band.columnWidth;
    for (const Object& o : band.objects) {
        ReportElement& e = rb.add(o.kind, o.name, o.rect);
        // Both are recorded because an overflow changes the receiving element and also the band
        // around it. The element's address stays good while the band adds more, as the band holds
        // its elements through pointers.
        placed[o.name] = {&rb, &e};
        e.visible = o.visible;
        e.visibleWhen = ruleOf(o.showIf);
        e.color = o.color;
        e.penWidth = o.penWidth;
        e.filled = o.filled;
        switch (o.kind) {
        case ReportElement::Kind::Text:
            e.font = o.font;
            e.alignment = o.align;
            e.wordWrap = o.wrap;
            e.stretch = o.stretch;
            e.rotation = o.rotation;
            // For a memo that receives an overflow this function gives an empty text and is
            // replaced later by linkOverflow.
            e.value = textOf(o.text, o.mask);
            break;
        case ReportElement::Kind::Barcode:
        case ReportElement::Kind::QrCode:
            e.symbology = 20;   // Code 128
            // The code gets the raw value without a mask, since separators put in for reading
            // would become part of the encoded data.
            e.value = textOf(o.text, {});
            break;
        case ReportElement::Kind::Image:
            e.center = o.center;
            e.image = o.image;
            if (o.picture.set()) {
                // Copied so that the function does not point back into the definition's object.
                const FieldRef ref = o.picture;
                e.value = [ref](const ReportContext& ctx) { return valueOf(ctx, ref); };
            }
            break;
        default:
            break;
        }
    }
    if (band.child)
        layBand(report, report.addChild(rb, band.child->name, band.child->height), *band.child, placed);
}

// The memo an overflow goes on in reads the rest of the text, grows to hold it,
// and its band prints only when there is a rest.
void linkOverflow(ReportElement& from, ReportBand& band, ReportElement& to)
{
    from.overflows = true;
    const ReportElement* source = &from;
    to.value = [source](const ReportContext& ctx) { return QVariant(source->overflowText(ctx)); };
    to.stretch = true;
    const ReportElement* target = &to;
    // The earlier rule is kept inside the new one. The fixed setting has to be captured too,
    // because a band with a rule no longer goes by its visible flag: a band declared
    // visible="false" would otherwise appear as soon as there is a rest. The earlier rule is asked
    // first, and the text is worked out only if it allows the band.
    band.visibleWhen = [rule = band.visibleWhen, fixed = band.visible, target](const ReportContext& ctx) {
        return (rule ? rule(ctx) : fixed) && !target->value(ctx).toString().isEmpty();
    };
}

// Every dataset and field a band names, with its line.
void collectRefs(const Band& band, std::vector<FieldRef>& refs)
{
    if (!band.dataSet.isEmpty())
        refs.push_back({band.dataSet, {}, band.line});
    if (band.showIf.ref.set())
        refs.push_back(band.showIf.ref);
    for (const Object& o : band.objects) {
        if (o.showIf.ref.set())
            refs.push_back(o.showIf.ref);
        if (o.picture.set())
            refs.push_back(o.picture);
        for (const Segment& s : o.text)
            if (s.kind == Segment::Field)
                refs.push_back(s.ref);
    }
    if (band.child)
        collectRefs(*band.child, refs);
}

} // namespace

ReportDefinition::ReportDefinition(std::unique_ptr<Layout> layout) : layout_(std::move(layout)) {}
ReportDefinition::~ReportDefinition() = default;

const QString& ReportDefinition::path() const
{
    return layout_->path;
}

// Throws instead of answering null. The path is used for messages and for path(); pictures are
// looked for in the folder, which may be a different place or empty.
std::shared_ptr<const ReportDefinition> ReportDefinition::parse(const QByteArray& text, const QString& path,
                                                                const QString& folder)
{
    return std::make_shared<const ReportDefinition>(Reader(text, path, folder).read());
}

// Answers the cached definition while the file's time and size are unchanged, and reads the file
// again otherwise. Callers share one object, which is why it is handed out as const.
std::shared_ptr<const ReportDefinition> ReportDefinition::load(const QString& path)
{
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
        std::shared_ptr<const ReportDefinition> definition;
    };
    // Guards the cache, which is shared by all threads and lasts as long as the process.
    static std::mutex lock;
    static std::map<QString, Entry> cache;

    const QFileInfo info(path);
    if (!info.isFile())
        throw ReportDefinitionError(ReportDefinitionError::Kind::Missing, path, 0,
                                    QString::fromUtf8("arquivo não encontrado"));
    // The absolute path, so that two relative spellings from different working folders do not mix
    // up their files.
    const QString key = info.absoluteFilePath();
    {
        // Held for the lookup only. Reading and parsing go on without the lock, so a slow file
        // does not hold up others; two threads may then parse the same file at once, and the later
        // one's entry stays.
        std::lock_guard guard(lock);
        const auto it = cache.find(key);
        if (it != cache.end() && it->second.modified == info.lastModified() && it->second.size == info.size())
            return it->second.definition;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportDefinitionError(ReportDefinitionError::Kind::Missing, path, 0,
                                    QString::fromUtf8("não foi possível ler o arquivo"));
    // If this throws, nothing is stored, and the next call tries the file again.
    auto definition = parse(file.readAll(), path, info.absolutePath());
    std::lock_guard guard(lock);
    // Replaces an outdated entry. Reports still holding the earlier definition keep it alive
    // through their own pointer.
    cache[key] = {info.lastModified(), info.size(), definition};
    return definition;
}

// Tells a definition's text from a path by its first character that is not blank; nothing is
// parsed here.
bool ReportDefinition::isInline(const QString& text)
{
    return text.trimmed().startsWith(QLatin1Char('<'));
}

std::shared_ptr<const ReportDefinition> ReportDefinition::fromText(const QString& textOrPath, const QString& folder)
{
    if (isInline(textOrPath))
        return parse(textOrPath.trimmed().toUtf8(), QString(), folder);
    return load(textOrPath);
}

// Replaces whatever layout the report had. Datasets and variables need not be there yet: the
// functions laid here look them up by name when they are called.
void ReportDefinition::applyTo(Report& report) const
{
    report.clearLayout();
    report.title = layout_->title;
    report.pageSize = layout_->page;
    report.margins = layout_->margins;
    Placed placed;
    // Points into this definition's own objects, which do not change or move during the call.
    std::vector<const Object*> overflows;
    std::function<void(const Band&)> collect = [&](const Band& b) {
        for (const Object& o : b.objects)
            if (!o.overflow.isEmpty())
                overflows.push_back(&o);
        if (b.child)
            collect(*b.child);
    };
    for (const Band& band : layout_->bands) {
        layBand(report, report.band(band.kind, band.name, band.height), band, placed);
        collect(band);
    }
    // A second pass, because the target may be in a band laid after its source. Both lookups
    // succeed, since checkOverflows let through only names that exist. In a chain A to B to C, B
    // is first a target and then a source, and neither role undoes the other.
    for (const Object* o : overflows) {
        auto& [band, target] = placed.at(o->overflow);
        linkOverflow(*placed.at(o->name).second, *band, *target);
    }
}

// Meant for a report whose datasets are registered, and independent of applyTo. The first unknown
// name throws, with the line where the definition uses it.
void ReportDefinition::checkDataSets(const Report& report) const
{
    std::vector<FieldRef> refs;
    for (const Band& band : layout_->bands)
        collectRefs(band, refs);
    for (const FieldRef& ref : refs) {
        if (ref.variable())
            continue;   // a variable not set reads as nothing
        const db::DataSet* ds = report.dataSet(ref.dataSet);
        if (!ds)
            throw ReportDefinitionError(ReportDefinitionError::Kind::Invalid, layout_->path, ref.line,
                                        QString::fromUtf8("conjunto de dados \"%1\" desconhecido").arg(ref.dataSet));
        // The fields of a dataset that is not open are left unchecked, so passing this test does
        // not prove that each field exists.
        if (!ref.field.isEmpty() && ds->active() && !ds->findField(ref.field))
            throw ReportDefinitionError(ReportDefinitionError::Kind::Invalid, layout_->path, ref.line,
                                        QString::fromUtf8("o conjunto de dados \"%1\" não tem o campo \"%2\"")
                                            .arg(ref.dataSet, ref.field));
    }
}

} // namespace nvx::report
