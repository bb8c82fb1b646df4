#include "platform/report/reportelement.h"

#include "platform/db/field.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <QTextLayout>
#include <QThread>

#include <qrencode.h>
#include <zint.h>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace nvx::report {

namespace {

// A text measured in a font inside a rectangle of a size, with the layout flags.
struct TextoMedido {
    QFont font;
    QString texto;
    QSizeF tamanho;
    int flags = 0;
    bool operator==(const TextoMedido& o) const
    {
        return flags == o.flags && tamanho == o.tamanho && texto == o.texto && font == o.font;
    }
};

size_t qHash(const TextoMedido& t, size_t seed = 0)
{
    return qHashMulti(seed, t.texto, t.tamanho.width(), t.tamanho.height(), t.flags);
}

// What fits() answered, per thread (a report may be drawn away from the main one).
QHash<TextoMedido, bool>& textosMedidos()
{
    thread_local QHash<TextoMedido, bool> medidos;
    return medidos;
}

// `font` made for `device` once: the painter shares it, and its glyphs, between
// the texts that follow instead of making it again for each of them.
QHash<QPair<int, QFont>, QFont>& fontesFeitas()
{
    thread_local QHash<QPair<int, QFont>, QFont> feitas;
    return feitas;
}

const QFont& fonteNoDispositivo(const QFont& font, QPaintDevice* device)
{
    auto& feitas = fontesFeitas();
    const QPair<int, QFont> chave(device ? device->logicalDpiY() : 0, font);
    if (const auto i = feitas.constFind(chave); i != feitas.cend())
        return *i;
    if (feitas.size() >= 256)
        feitas.clear();
    return *feitas.insert(chave, device ? QFont(font, device) : font);
}

// A line of text laid out, and its height and advance.
struct Linha {
    QTextLayout layout;
    qreal altura = 0, avanco = 0;
};

// A text in a font made for a device of a resolution (fonts compare equal whatever
// the device they were made for).
struct ChaveLinha {
    int dpi;
    QFont font;
    QString texto;
    bool operator==(const ChaveLinha& o) const { return dpi == o.dpi && texto == o.texto && font == o.font; }
};

size_t qHash(const ChaveLinha& c, size_t seed = 0)
{
    return qHashMulti(seed, c.dpi, c.texto, c.font);
}

QHash<ChaveLinha, std::shared_ptr<const Linha>>& linhasFeitas()
{
    thread_local QHash<ChaveLinha, std::shared_ptr<const Linha>> feitas;
    return feitas;
}

// Draws `s` on one line inside `r` as QPainter::drawText lays it out there, in the
// painter's font, with the line laid out once for the same text in the same font:
// the texts a form repeats on every page are shaped once for the run. False, with
// nothing drawn, for a text that line cannot take (wrapped onto several lines,
// several lines, tabs, decorations); drawText draws those. A wrapped text narrower
// than `r`, without spaces at its ends, is the one line drawText would make of it.
bool desenhaLinha(QPainter& p, const QRectF& r, int flags, const QString& s)
{
    const QFont& font = p.font();
    const bool quebra = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    if ((flags & Qt::TextJustificationForced) || (flags & Qt::AlignJustify) || p.layoutDirection() == Qt::RightToLeft
        || font.underline() || font.overline() || font.strikeOut())
        return false;
    if (quebra && (s.isEmpty() || s.front().isSpace() || s.back().isSpace()))
        return false;
    // Only characters that read left to right or take the line's direction, below the
    // scripts written right to left (and their direction marks): such a line is laid
    // out left to right whatever the painter's direction.
    for (const QChar c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar(0x9c)
            || c.unicode() >= 0x0590)
            return false;
    auto& feitas = linhasFeitas();
    const ChaveLinha chave{p.device() ? p.device()->logicalDpiY() : 0, font, s};
    auto i = feitas.constFind(chave);
    if (i == feitas.cend()) {
        auto l = std::make_shared<Linha>();
        l->layout.setText(s);
        l->layout.setFont(font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        l->layout.setTextOption(option);
        l->layout.setCacheEnabled(true);
        l->layout.beginLayout();
        QTextLine linha = l->layout.createLine();
        if (linha.isValid()) {
            linha.setLineWidth(0x01000000);
            linha.setPosition(QPointF(0, 0));
            l->altura = linha.ascent() + linha.descent();
            l->avanco = linha.horizontalAdvance();
        }
        const bool uma = linha.isValid() && !l->layout.createLine().isValid();
        l->layout.endLayout();
        if (!uma)
            return false;
        if (feitas.size() >= 1024)
            feitas.clear();
        i = feitas.insert(chave, std::move(l));
    }
    const Linha& l = **i;
    if (quebra && l.avanco >= r.width())
        return false;
    qreal x = 0, y = 0;
    if (flags & Qt::AlignBottom)
        y = r.height() - l.altura;
    else if (flags & Qt::AlignVCenter)
        y = (r.height() - l.altura) / 2;
    if (flags & Qt::AlignRight)
        x = r.width() - l.avanco;
    else if (flags & Qt::AlignHCenter)
        x = (r.width() - l.avanco) / 2;
    l.layout.lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + y));
    return true;
}

// A symbol in libzint's units: its bars or, for a matrix symbol, a picture of its
// modules a pixel each; and its whole size with the quiet zone.
struct Simbolo {
    QList<QRectF> barras;
    QImage modulos;
    QSizeF tamanho;
};

// Whether the module at row `y`, column `x` of an encoded symbol is dark (libzint
// keeps a row's modules a bit each, from the lowest bit of its first byte).
bool modulo(const zint_symbol& sym, int y, int x)
{
    return (sym.encoded_data[y][x >> 3] >> (x & 7)) & 1;
}

// The modules of a matrix symbol read straight from its encoded rows, inside a
// quiet zone of one module, as a two-colour picture whose dark pixels alone are
// painted: a PDF holds it as one small image mask instead of hundreds of
// rectangles, and draws it as sharp at any size.
void modulosDaMatriz(const zint_symbol& sym, Simbolo& s)
{
    s.tamanho = QSizeF(sym.width + 2, sym.rows + 2);
    s.modulos = QImage(sym.width + 2, sym.rows + 2, QImage::Format_Mono);
    s.modulos.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    s.modulos.fill(1);
    for (int y = 0; y < sym.rows; ++y)
        for (int x = 0; x < sym.width; ++x)
            if (modulo(sym, y, x))
                s.modulos.setPixel(x + 1, y + 1, 0);
}

QHash<QPair<int, QByteArray>, std::shared_ptr<const Simbolo>>& simbolosFeitos()
{
    thread_local QHash<QPair<int, QByteArray>, std::shared_ptr<const Simbolo>> feitos;
    return feitos;
}

// The symbol of `data` as libzint encodes it; null for a text libzint refuses.
// Each call has its own libzint symbol, so several threads may encode at once.
std::shared_ptr<const Simbolo> codifica(int symbology, const QByteArray& data)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        return nullptr;
    sym->symbology = symbology;
    sym->show_hrt = 0;
    // A DataMatrix is the smallest square symbol that holds the text.
    if (symbology == BARCODE_DATAMATRIX)
        sym->option_3 = DM_SQUARE;
    if (ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >= 5)
        return nullptr;
    auto s = std::make_shared<Simbolo>();
    if (symbology == BARCODE_DATAMATRIX) {
        modulosDaMatriz(*sym, *s);
        return s;
    }
    if (ZBarcode_Buffer_Vector(sym.get(), 0) >= 5 || !sym->vector)
        return nullptr;
    s->tamanho = QSizeF(sym->vector->width, sym->vector->height);
    for (auto* b = sym->vector->rectangles; b; b = b->next)
        s->barras << QRectF(b->x, b->y, b->width, b->height);
    return s;
}

using ChaveSimbolo = QPair<int, QByteArray>;

// Symbols being encoded ahead by worker threads for the pages this thread draws
// next: the workers take the texts in the order given, so the first pages' symbols
// are done first. Letting go stops the workers and waits for them.
class SimbolosAdiante {
public:
    ~SimbolosAdiante() { solta(); }

    void pede(std::vector<ChaveSimbolo> chaves)
    {
        if (chaves.empty())
            return;
        auto lote = std::make_shared<Lote>();
        lote->tarefas.reserve(chaves.size());
        for (ChaveSimbolo& c : chaves) {
            lote->tarefas.push_back({std::move(c), {}});
            prontos_.insert(lote->tarefas.back().chave, lote->tarefas.back().pronto.get_future().share());
        }
        const int livres = std::max(1, QThread::idealThreadCount() - 1);
        const int n = int(std::min<size_t>(std::min(kTrabalhadores, livres), lote->tarefas.size()));
        for (int i = 0; i < n; ++i)
            trabalhadores_.emplace_back([lote] {
                for (size_t t; !lote->parar && (t = lote->proxima++) < lote->tarefas.size();) {
                    Tarefa& tarefa = lote->tarefas[t];
                    tarefa.pronto.set_value(codifica(tarefa.chave.first, tarefa.chave.second));
                }
            });
        lotes_.push_back(std::move(lote));
    }

    bool pedido(const ChaveSimbolo& c) const { return prontos_.contains(c); }

    // The symbol encoded ahead for `c`, waiting for it when its worker has not
    // finished it yet; false when it was never asked for.
    bool toma(const ChaveSimbolo& c, std::shared_ptr<const Simbolo>& s)
    {
        const auto i = prontos_.find(c);
        if (i == prontos_.end())
            return false;
        s = i->get();
        prontos_.erase(i);
        return true;
    }

    void solta()
    {
        for (auto& l : lotes_)
            l->parar = true;
        for (std::thread& t : trabalhadores_)
            t.join();
        trabalhadores_.clear();
        lotes_.clear();
        prontos_.clear();
    }

private:
    static constexpr int kTrabalhadores = 3;
    struct Tarefa {
        ChaveSimbolo chave;
        std::promise<std::shared_ptr<const Simbolo>> pronto;
    };
    struct Lote {
        std::vector<Tarefa> tarefas;
        std::atomic<size_t> proxima{0};
        std::atomic<bool> parar{false};
    };
    std::vector<std::shared_ptr<Lote>> lotes_;
    std::vector<std::thread> trabalhadores_;
    QHash<ChaveSimbolo, std::shared_future<std::shared_ptr<const Simbolo>>> prontos_;
};

SimbolosAdiante& simbolosAdiante()
{
    thread_local SimbolosAdiante adiante;
    return adiante;
}

// The symbol of `data`, encoded once for the texts printed again (a postal code,
// a form's fixed code) or taken from those encoded ahead; null for a text libzint
// refuses.
std::shared_ptr<const Simbolo> simbolo(int symbology, const QByteArray& data)
{
    auto& feitos = simbolosFeitos();
    const ChaveSimbolo chave(symbology, data);
    if (const auto i = feitos.constFind(chave); i != feitos.cend())
        return *i;
    std::shared_ptr<const Simbolo> s;
    if (!simbolosAdiante().toma(chave, s))
        s = codifica(symbology, data);
    if (feitos.size() >= 256)
        feitos.clear();
    feitos.insert(chave, s);
    return s;
}

// Draws the bars of a libzint symbol scaled into `r`; a text libzint refuses
// prints nothing.
void paintBarcode(QPainter& p, const QRectF& r, int symbology, const QByteArray& data)
{
    if (data.isEmpty())
        return;
    const std::shared_ptr<const Simbolo> s = simbolo(symbology, data);
    if (!s)
        return;
    if (!s->modulos.isNull()) {
        // The dark modules take the pen's colour.
        p.save();
        p.setPen(Qt::black);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(r, s->modulos);
        p.restore();
        return;
    }
    // The bars go to the device in one call, in the symbol's own units with the
    // scale into `r` set once on the painter: a PDF gets one filled path for the
    // symbol, its corners in short whole numbers, instead of one for each bar.
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / s->tamanho.width(), r.height() / s->tamanho.height());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRects(s->barras.constData(), int(s->barras.size()));
    p.restore();
}

// Draws a QR code of `data` as a square centred in `r`.
void paintQrCode(QPainter& p, const QRectF& r, const QByteArray& data)
{
    if (data.isEmpty())
        return;
    QRcode* qr = QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M);
    if (!qr)
        return;
    const qreal side = std::min(r.width(), r.height());
    const qreal m = side / qr->width;
    const QPointF o(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2);
    QList<QRectF> modulos;
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                modulos << QRectF(o.x() + x * m, o.y() + y * m, m, m);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRects(modulos.constData(), int(modulos.size()));
    p.restore();
    QRcode_free(qr);
}

bool isNumber(const QVariant& v)
{
    return db::Field::isNumeric(v);
}

} // namespace

void encodeSymbolsAhead(const QList<QPair<int, QByteArray>>& symbols)
{
    SimbolosAdiante& adiante = simbolosAdiante();
    const auto& feitos = simbolosFeitos();
    std::vector<ChaveSimbolo> chaves;
    QSet<ChaveSimbolo> vistos;
    for (const ChaveSimbolo& c : symbols) {
        if (c.second.isEmpty() || feitos.contains(c) || adiante.pedido(c) || vistos.contains(c))
            continue;
        vistos.insert(c);
        chaves.push_back(c);
    }
    adiante.pede(std::move(chaves));
}

void releasePaintCaches()
{
    simbolosAdiante().solta();
    fontesFeitas().clear();
    linhasFeitas().clear();
    simbolosFeitos().clear();
}

QString formatNumber(double value, int decimals)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(value, 'f', decimals);
}

namespace {

// Every element's first font: the application's with Arial of 13 pixels, made once
// on each thread (and again when the application's font changes), so that a report
// of a few dozen elements shares one font instead of making one each.
const QFont& fonteInicial()
{
    thread_local QFont daAplicacao, inicial;
    thread_local bool feita = false;
    const QFont agora;
    if (!feita || !(agora == daAplicacao)) {
        daAplicacao = agora;
        inicial = agora;
        inicial.setFamily(QStringLiteral("Arial"));
        inicial.setPixelSize(13);
        feita = true;
    }
    return inicial;
}

} // namespace

ReportElement::ReportElement(Kind kind, QString name, QRectF rect)
    : rect(rect), font(fonteInicial()), kind_(kind), name_(std::move(name))
{
}

namespace {

// The whole lines of `s` that fit `box` in `font`, laid out as the painter lays
// them (a carriage return prints as a blank, a line feed breaks the line), and
// where the text that does not fit begins. A little width and height are kept in
// reserve: the printer lays the text out at its own resolution. The lines shown
// are broken where they were measured, so the printer cannot wrap them again.
struct Fit {
    QString shown;
    qsizetype rest = -1;   // -1: everything fits
};

Fit fitLines(const QString& s, const QFont& font, const QSizeF& box, bool wrap)
{
    constexpr qreal Reserve = 0.97;
    QString laid = s;
    for (QChar& c : laid)
        if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal pitch = QFontMetricsF(font).lineSpacing();
    const int room = std::max(0, int(std::floor(box.height() * Reserve / pitch)));
    Fit fit;
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width() * Reserve);
        if (lines.size() == room) {
            fit.rest = line.textStart();
            break;
        }
        QString piece = s.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    if (fit.rest < 0) {
        fit.shown = s;
        return fit;
    }
    while (fit.rest < s.size() && s[fit.rest].isSpace())
        ++fit.rest;
    if (fit.rest >= s.size())
        fit.rest = -1;
    fit.shown = lines.join(QLatin1Char('\n'));
    return fit;
}

} // namespace

QString ReportElement::text(const ReportContext& ctx) const
{
    const QString s = fullText(ctx);
    return overflows && !s.isEmpty() ? fitLines(s, font, rect.size(), wordWrap).shown : s;
}

QString ReportElement::overflowText(const ReportContext& ctx) const
{
    const QString s = fullText(ctx);
    if (s.isEmpty())
        return {};
    const Fit fit = fitLines(s, font, rect.size(), wordWrap);
    return fit.rest < 0 ? QString() : s.mid(fit.rest);
}

QString ReportElement::fullText(const ReportContext& ctx) const
{
    if (kind_ != Kind::Text || !value)
        return {};
    const QVariant v = value(ctx);
    QString s;
    if (decimals >= 0 && isNumber(v))
        s = formatNumber(v.toDouble(), decimals);
    else if (v.typeId() == QMetaType::QDate)
        s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    else
        s = v.toString();
    // A CR on its own ends a line, as CR LF and LF do.
    for (qsizetype i = s.indexOf(QLatin1Char('\r')); i >= 0; i = s.indexOf(QLatin1Char('\r'), i + 1))
        if (i + 1 >= s.size() || s[i + 1] != QLatin1Char('\n'))
            s[i] = QLatin1Char('\n');
    return prefix + s;
}

QVariant ReportElement::cell(const ReportContext& ctx) const
{
    if (kind_ != Kind::Text || !value)
        return {};
    const QVariant v = value(ctx);
    if (prefix.isEmpty() && isNumber(v))
        return v.toDouble();
    return text(ctx);
}

void ReportElement::setImage(const QImage& picture)
{
    image = picture;
    if (autoSize && !picture.isNull())
        rect.setSize(picture.size());
}

namespace {
QImage pictureOf(const ReportElement& e, const ReportContext& ctx)
{
    if (!e.value)
        return e.image;
    // Bytes that are no picture print nothing.
    return QImage::fromData(e.value(ctx).toByteArray());
}
} // namespace

ReportElement ReportElement::resolved(const ReportContext& ctx) const
{
    ReportElement r(*this);
    r.visibleWhen = nullptr;
    switch (kind_) {
    case Kind::Text: {
        const QString s = text(ctx);
        if (stretch)
            r.rect.setHeight(neededHeight(ctx));
        r.fixed_ = true;
        r.stretch = false;
        r.overflows = false;
        r.prefix.clear();
        r.decimals = -1;
        r.value = [s](const ReportContext&) { return QVariant(s); };
        break;
    }
    case Kind::Image:
        r.image = pictureOf(*this, ctx);
        r.value = nullptr;
        break;
    case Kind::Barcode:
    case Kind::QrCode:
        if (value) {
            const QString s = value(ctx).toString();
            r.value = [s](const ReportContext&) { return QVariant(s); };
        }
        break;
    default:
        break;
    }
    return r;
}

qreal ReportElement::neededHeight(const ReportContext& ctx) const
{
    if (!visible || !stretch || kind_ != Kind::Text)
        return rect.height();
    const QString s = text(ctx);
    if (s.isEmpty())
        return rect.height();
    // The band asks before it prints and the page keeps the answer: the text is
    // laid out once.
    if (measuredHeight_ >= 0 && measuredText_ == s && measuredWidth_ == rect.width())
        return std::max(rect.height(), measuredHeight_);
    const QFontMetricsF fm(font);
    const QRectF box = fm.boundingRect(QRectF(0, 0, rect.width(), 1e6), int(alignment) | Qt::TextWordWrap, s);
    // A line of slack: the printer lays the text out at its own resolution.
    measuredText_ = s;
    measuredWidth_ = rect.width();
    measuredHeight_ = std::ceil(box.height() + fm.height() * 0.5);
    return std::max(rect.height(), measuredHeight_);
}

bool ReportElement::fits(const QString& s, const QSizeF& size) const
{
    // Every page holds its own copy of each text, and most are the same on every
    // page (a form's labels, a letter's sentences): each text is measured once in its
    // font, rectangle and layout, the answer kept for the copies that follow.
    const int flags = int(alignment) | (wordWrap ? Qt::TextWordWrap : 0);
    auto& medidos = textosMedidos();
    const TextoMedido chave{font, s, size, flags};
    if (const auto i = medidos.constFind(chave); i != medidos.cend())
        return *i;
    // A little room kept: the printer lays the text out at its own resolution.
    constexpr qreal Reserve = 0.98;
    const QFontMetricsF fm(font);
    // A line no wider than its characters at the font's widest fits without laying
    // it out: a short text in a wide place (most of a form's) costs no measuring.
    // Only for Latin letters, which the font itself draws, without added spacing.
    const auto latina = [&s] {
        for (const QChar c : s)
            if (c.unicode() >= 0x0250 || c == QLatin1Char('\n'))
                return false;
        return true;
    };
    if (!wordWrap && !(font.resolveMask() & (QFont::LetterSpacingResolved | QFont::WordSpacingResolved))
        && fm.maxWidth() * s.size() <= size.width() * Reserve && fm.height() <= size.height() * Reserve && latina())
        return true;
    bool cabe;
    if (!wordWrap && !s.contains(QLatin1Char('\n'))) {
        cabe = fm.horizontalAdvance(s) <= size.width() * Reserve && fm.height() <= size.height() * Reserve;
    } else {
        const QRectF box = fm.boundingRect(QRectF(QPointF(0, 0), size * Reserve), flags, s);
        cabe = box.width() <= size.width() * Reserve && box.height() <= size.height() * Reserve;
    }
    if (medidos.size() >= 4096)
        medidos.clear();
    medidos.insert(chave, cabe);
    return cabe;
}

void ReportElement::paint(QPainter& p, const QPointF& origin, const ReportContext& ctx, qreal height) const
{
    if (!visible)
        return;
    QRectF r = rect.translated(origin);
    if (height >= 0)
        r.setHeight(height);
    switch (kind_) {
    case Kind::Text: {
        const QString s = text(ctx);
        if (s.isEmpty())
            return;
        if (p.font() != font)
            p.setFont(fonteNoDispositivo(font, p.device()));
        if (p.pen() != QPen(color))
            p.setPen(color);
        int flags = int(alignment);
        if (wordWrap)
            flags |= Qt::TextWordWrap;
        // A text known to fit its rectangle is drawn as it is; any other is cut
        // at the rectangle's edges. A fixed text is measured the first time it is
        // drawn, and kept.
        bool cabe;
        if (fixed_) {
            if (fits_ < 0)
                fits_ = rotation == 0 && fits(s, rect.size()) ? 1 : 0;
            cabe = fits_ == 1;
        } else {
            cabe = rotation == 0 && fits(s, rect.size());
        }
        if (cabe && (height < 0 || height >= rect.height())) {
            if (!desenhaLinha(p, r, flags, s))
                p.drawText(r, flags, s);
            break;
        }
        p.save();
        p.setClipRect(r);
        if (rotation != 0) {
            // Laid out in the rectangle turned with it: a quarter turn swaps its sides.
            const bool quarter = std::fmod(std::abs(rotation), 180.0) == 90.0;
            const QSizeF size = quarter ? r.size().transposed() : r.size();
            p.translate(r.center());
            p.rotate(-rotation);
            p.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), flags, s);
        } else {
            p.drawText(r, flags, s);
        }
        p.restore();
        break;
    }
    case Kind::Image: {
        const QImage pic = pictureOf(*this, ctx);
        if (pic.isNull())
            return;
        if (center) {
            QSizeF s = pic.size().scaled(r.size().toSize(), Qt::KeepAspectRatio);
            if (pic.width() <= r.width() && pic.height() <= r.height())
                s = pic.size();
            p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), pic);
        } else {
            p.drawImage(r, pic);
        }
        break;
    }
    case Kind::Line:
        if (p.pen() != QPen(color, penWidth))
            p.setPen(QPen(color, penWidth));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case Kind::Rectangle:
    case Kind::Ellipse:
        if (p.pen() != QPen(color, penWidth))
            p.setPen(QPen(color, penWidth));
        p.setBrush(filled ? QBrush(color) : Qt::NoBrush);
        kind_ == Kind::Rectangle ? p.drawRect(r) : p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        break;
    case Kind::Barcode:
        if (value)
            paintBarcode(p, r, symbology, value(ctx).toString().toUtf8());
        break;
    case Kind::QrCode:
        if (value)
            paintQrCode(p, r, value(ctx).toString().toUtf8());
        break;
    }
}

} // namespace nvx::report
