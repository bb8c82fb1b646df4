/*
 * Reads XML by searching its text instead of building a tree. SetArquivo takes over the document
 * text; rExtrai cuts a group out of the one held a level above, and rCampo and rAtributo read from
 * the current group, normally the one cut last. Groups cut by rExtrai are views into that single
 * text, so a new text drops them together with the tag index. The index is built at the first
 * search that can use it; text outside the document, and names the index cannot hold, are searched
 * directly. File bytes are decoded and their line ends made uniform before they get there.
 */
#include "fiscal/nfe_model/tleitor.h"

#include "fiscal/nfe_model/cp1252.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/textoxml.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <limits>

namespace nvx::nfe {

namespace {

// Everything up to code 32 counts as blank, so tabs, line ends and other control characters go
// with the spaces; a no-break space (160) stays.
bool branco(QChar c)
{
    return c.unicode() <= 32;
}

// Leading and trailing blanks and control characters removed, without a copy.
QStringView aparar(QStringView s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && branco(s[i]))
        ++i;
    while (f > i && branco(s[f - 1]))
        --f;
    return s.sliced(i, f - i);
}

QStringView aparado(const QString& s)
{
    return aparar(QStringView(s));
}

// A search text built on the stack from up to three pieces ("</", a tag
// name, ">"), so that no search allocates.
class Agulha {
public:
    Agulha(QStringView a, QStringView b, QStringView c = {})
    {
        // Characters beyond the 96 of the buffer are dropped. "</" and the terminator take three
        // of them, so a tag name must stay within 93.
        for (QStringView parte : {a, b, c})
            for (QChar ch : parte)
                if (n_ < qsizetype(std::size(buf_)))
                    buf_[n_++] = ch.unicode();
    }
    std::u16string_view vista() const { return {buf_, std::size_t(n_)}; }

private:
    char16_t buf_[96];
    qsizetype n_ = 0;
};

std::u16string_view u16(QStringView s)
{
    return {s.utf16(), std::size_t(s.size())};
}

// 0-based position of the first occurrence of the needle in s; -1 when none.
qsizetype achar(QStringView s, const Agulha& a)
{
    const std::size_t p = u16(s).find(a.vista());
    return p == std::u16string_view::npos ? -1 : qsizetype(p);
}

bool mesmaLetra(char16_t a, char16_t b)
{
    if (a == b)
        return true;
    // Setting bit 0x20 turns an ASCII capital into its small letter. The range test then refuses
    // pairs that merely differ in that bit, such as '@' (0x40) and '`' (0x60).
    const char16_t la = a | 0x20;
    return la == (b | 0x20) && la >= u'a' && la <= u'z';
}

// The first opening tag "<nome>" and the first closing tag "</nome>" of g,
// the name compared in any letter case (tag names are ASCII), in one pass
// that stops at the closing tag; -1 for what is not found.
void acharTagsSemCaixa(QStringView g, QStringView nome, qsizetype& abre, qsizetype& fecha)
{
    abre = fecha = -1;
    const char16_t* d = g.utf16();
    const qsizetype tam = g.size(), n = nome.size();
    const char16_t* k = nome.utf16();
    for (qsizetype p = 0; p + n + 2 <= tam; ++p) {
        if (d[p] != u'<')
            continue;
        const bool fechamento = d[p + 1] == u'/';
        const qsizetype q = p + 1 + (fechamento ? 1 : 0);
        // q + n is where the terminator must stand, so it is tested against the size before d[q +
        // n] is read. A kind of tag already found is skipped, which keeps the first of each.
        if (q + n >= tam || (fechamento ? fecha >= 0 : abre >= 0))
            continue;
        qsizetype i = 0;
        while (i < n && mesmaLetra(d[q + i], k[i]))
            ++i;
        if (i < n || d[q + n] != u'>')
            continue;
        if (!fechamento) {
            abre = p;
            if (fecha >= 0)
                return; // an opening tag after the closing one
        } else if (fecha < 0) {
            // Without an opening tag so far the scan goes on, because rCampo treats an opening tag
            // that comes later differently from one that is missing.
            fecha = p;
            if (abre >= 0)
                return;
        }
    }
}

[[noreturn]] void erroConversao(const QString& TAG, QStringView conteudo, const char* oQue)
{
    // The three-argument arg fills all marks in one pass, so a "%1" inside the content is shown as
    // it is and not replaced.
    throw EConvertError(QString::fromUtf8("%1 inválida na tag <%2>: \"%3\"")
                            .arg(QString::fromUtf8(oQue), TAG, conteudo.toString()));
}

// The digits at 1-based positions inicio .. inicio + n - 1 of the content as a number.
int parte(QStringView conteudo, qsizetype inicio, qsizetype n, const QString& TAG, const char* oQue)
{
    // A content that ends early gives fewer than n characters, and the size test below makes that
    // an error instead of a shorter number: "2024-3" asked for two digits at position 6 yields
    // only "3".
    const QStringView s = inicio - 1 < conteudo.size() ? conteudo.mid(inicio - 1, n) : QStringView();
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || s.size() != n)
        erroConversao(TAG, conteudo, oQue);
    return v;
}

// pos holds the 1-based starts of year, month, day, hour, minute and second. For
// "2024-03-15T10:20:30-03:00" the starts 1, 6, 9, 12, 15 and 18 give 2024, 3, 15, 10, 20 and 30.
// Separators are not checked, and what follows the seconds is ignored. Entries of a half that is
// not asked for are not read, so callers pass 0 there.
double dataHora(QStringView conteudo, const QString& TAG, const int (&pos)[6], bool comData, bool comHora)
{
    // Parts that are not read keep day zero, 1899-12-30 at midnight, so a date alone is a whole
    // number of days and a time alone a fraction of one.
    int p[6] = {1899, 12, 30, 0, 0, 0};
    static constexpr int largura[6] = {4, 2, 2, 2, 2, 2};
    const char* oQue = comData ? "Data" : "Hora";
    for (int i = 0; i < 6; ++i)
        if ((i < 3 && comData) || (i >= 3 && comHora))
            p[i] = parte(conteudo, pos[i], largura[i], TAG, oQue);
    // Readable numbers can still name no real day or time, such as 2023-02-29 or 24:00:00; they
    // raise the same error.
    if ((comData && !QDate::isValid(p[0], p[1], p[2])) || (comHora && !QTime::isValid(p[3], p[4], p[5])))
        erroConversao(TAG, conteudo, oQue);
    if (!comData)
        return TDateTime::fromParts(1899, 12, 30, p[3], p[4], p[5]).value();
    return TDateTime::fromParts(p[0], p[1], p[2], p[3], p[4], p[5]).value();
}

// Keeps the digits and passes over everything else, signs included: "1.058" gives 1058 and "-5"
// gives 5. No digit at all gives 0.
int inteiro(QStringView conteudo)
{
    qint64 v = 0;
    bool algum = false;
    for (QChar c : conteudo) {
        if (c < u'0' || c > u'9')
            continue;
        algum = true;
        v = v * 10 + (c.unicode() - u'0');
        // Tested after each digit, so v stays far below the qint64 limit however long the content
        // is; a number above 2147483647 reads as 0.
        if (v > std::numeric_limits<qint32>::max())
            return 0;
    }
    return algum ? int(v) : 0;
}

} // namespace

double LerDecimalXML(QStringView texto, bool* ok)
{
    if (ok)
        *ok = false;
    const QStringView t = aparar(texto);
    char buf[64];
    if (t.isEmpty() || t.size() >= qsizetype(sizeof buf))
        return 0;
    // Only the last separator is the decimal one. In "1.234,56" it is the comma at index 5, so the
    // point is dropped and the buffer becomes "1234.56".
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u'.' || t[i] == u',')
            ultimo = i;
    std::size_t n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' || c == u',') {
            if (i == ultimo)
                buf[n++] = '.';
            continue;
        }
        // Must come before the narrowing to char, which would turn U+0131 into 0x31, the digit 1.
        if (c > 127)
            return 0;
        buf[n++] = char(c);
    }
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v);
    // The number must use up the whole buffer, so "12abc" is refused instead of read as 12.
    if (r.ec != std::errc() || r.ptr != buf + n)
        return 0;
    if (ok)
        *ok = true;
    return v;
}

// A tag name compared and hashed in any letter case (tag names are ASCII).
struct NomeSemCaixa {
    // A view into the indexed text, or into the name being looked up; as a key of the index it is
    // valid only while that text is.
    QStringView v;
    friend bool operator==(NomeSemCaixa a, NomeSemCaixa b)
    {
        if (a.v.size() != b.v.size())
            return false;
        for (qsizetype i = 0; i < a.v.size(); ++i)
            if (!mesmaLetra(a.v[i].unicode(), b.v[i].unicode()))
                return false;
        return true;
    }
    // Folds the same letters as the comparison above, since names that compare equal must hash
    // alike for the lookup to find them.
    friend size_t qHash(NomeSemCaixa n, size_t semente = 0)
    {
        size_t h = semente ^ size_t(n.v.size());
        for (QChar c : n.v) {
            char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z')
                u |= 0x20;
            h = h * 31 + u;
        }
        return h;
    }
};

// Every tag of the document text by its name in any letter case: the
// positions of its opening and closing tags with the character that ends the
// name there.
struct TLeitor::Indice {
    struct Marca {
        qsizetype pos;
        char16_t terminador;
    };
    struct Marcas {
        std::vector<Marca> abre, fecha;
    };
    QHash<NomeSemCaixa, Marcas> nomes;

    // One pass from left to right, so each list of positions is in ascending order, which the
    // binary search in primeira relies on. "<nfe:ide>" is filed under "nfe" with the terminator
    // ':'. A '<' followed by no name, or by a name that runs to the end of the text, is left out.
    explicit Indice(QStringView texto)
    {
        const char16_t* d = texto.utf16();
        const qsizetype n = texto.size();
        for (qsizetype p = 0; p < n; ++p) {
            if (d[p] != u'<')
                continue;
            const bool fechamento = p + 1 < n && d[p + 1] == u'/';
            const qsizetype i = p + 1 + (fechamento ? 1 : 0);
            qsizetype f = i;
            while (f < n && !terminaNome(d[f]))
                ++f;
            if (f == i || f >= n)
                continue;
            Marcas& m = nomes[NomeSemCaixa{texto.sliced(i, f - i)}];
            (fechamento ? m.fecha : m.abre).push_back({p, d[f]});
        }
    }
    static bool terminaNome(char16_t c)
    {
        return c == u'>' || c == u' ' || c == u':' || c == u'/' || c == u'<' || c == u'=' || c == u'\t'
               || c == u'\r' || c == u'\n';
    }
    // A name holding one of the terminators can never be a key of the index, so the callers search
    // for it in the text itself.
    static bool nomeSimples(QStringView nome)
    {
        for (QChar c : nome)
            if (terminaNome(c.unicode()))
                return false;
        return !nome.isEmpty();
    }
    // The first tag of the name, ending in the terminator, that lies wholly
    // inside [inicio, fim) of the text; with `exato`, spelled as given.
    const Marcas* marcas(QStringView nome) const
    {
        const auto it = nomes.constFind(NomeSemCaixa{nome});
        return it == nomes.constEnd() ? nullptr : &*it;
    }
    static qsizetype primeira(const Marcas* marcas, const char16_t* base, bool fechamento, QStringView nome,
                              char16_t terminador, qsizetype inicio, qsizetype fim, bool exato)
    {
        if (!marcas)
            return -1;
        const std::vector<Marca>* it = fechamento ? &marcas->fecha : &marcas->abre;
        const qsizetype desvio = fechamento ? 2 : 1;
        // Length of the whole tag with its terminator: 5 for "<ide>" and 6 for "</ide>". It is the
        // same for every mark in the list, so the first one that passes fim ends the loop.
        const qsizetype tamanho = nome.size() + desvio + 1;
        auto m = std::lower_bound(it->begin(), it->end(), inicio,
                                  [](const Marca& a, qsizetype p) { return a.pos < p; });
        for (; m != it->end() && m->pos + tamanho <= fim; ++m)
            if (m->terminador == terminador
                && (!exato || QStringView(base + m->pos + desvio, nome.size()) == nome))
                return m->pos;
        return -1;
    }
};

TLeitor::TLeitor() = default;
TLeitor::~TLeitor() = default;

// Compares addresses, so a group must be a view into FTexto itself; a copy with equal characters
// gets nullptr. The index is created here by a const method, so one reader must not be used by two
// threads at once, even just to read.
const TLeitor::Indice* TLeitor::IndicePara(QStringView S) const
{
    const char16_t* base = QStringView(FTexto).utf16();
    if (FTexto.isEmpty() || S.utf16() < base || S.utf16() + S.size() > base + FTexto.size())
        return nullptr;
    if (!FIndice)
        FIndice = std::make_unique<Indice>(FTexto);
    return FIndice.get();
}

qsizetype TLeitor::Buscar(QStringView S, bool fechamento, QStringView nome, char16_t terminador) const
{
    const Indice* indice = Indice::nomeSimples(nome) ? IndicePara(S) : nullptr;
    if (!indice) {
        const char16_t fim[2] = {terminador, 0};
        return achar(S, Agulha(fechamento ? u"</" : u"<", nome, QStringView(fim, 1)));
    }
    const char16_t* base = QStringView(FTexto).utf16();
    const qsizetype inicio = S.utf16() - base;
    const qsizetype p =
        Indice::primeira(indice->marcas(nome), base, fechamento, nome, terminador, inicio, inicio + S.size(), true);
    // The index holds positions in the whole document; callers expect them relative to S.
    return p < 0 ? -1 : p - inicio;
}

void TLeitor::TagsDoCampo(QStringView G, QStringView K, qsizetype& abre, qsizetype& fecha) const
{
    const Indice* indice = Indice::nomeSimples(K) ? IndicePara(G) : nullptr;
    if (!indice) {
        acharTagsSemCaixa(G, K, abre, fecha);
        return;
    }
    const char16_t* base = QStringView(FTexto).utf16();
    const qsizetype inicio = G.utf16() - base, fim = inicio + G.size();
    const Indice::Marcas* marcas = indice->marcas(K);
    abre = Indice::primeira(marcas, base, false, K, u'>', inicio, fim, false);
    fecha = Indice::primeira(marcas, base, true, K, u'>', inicio, fim, false);
    if (abre >= 0)
        abre -= inicio;
    if (fecha >= 0)
        fecha -= inicio;
}

void TLeitor::SetArquivo(const QString& texto)
{
    FTexto = texto;
    FIndice.reset();
    FArquivo = FTexto;
    // These views point into the replaced text and must not outlive it.
    FGrupo = {};
    FNivel.fill(QStringView());
}

void TLeitor::SetGrupo(const QString& texto)
{
    // Keeps its own copy, so the group stays valid after the caller's string is gone. FNivel is
    // untouched: the next rExtrai still cuts from the document.
    FGrupoProprio = texto;
    FGrupo = FGrupoProprio;
}

QString DecodificarBytesXML(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d(bytes.sliced(2));
    }
    QStringDecoder d(QStringConverter::Utf8);
    // The decoder converts only when its result becomes a QString, so this must happen before
    // hasError is asked. One invalid sequence sends all the bytes to the Windows-1252 reading, for
    // example a lone 0xE7 before a plain letter.
    QString texto = d(bytes);
    return d.hasError() ? DeCP1252(bytes) : texto;
}

QString LerArquivoXML(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EArquivoError(QString::fromUtf8("Não foi possível ler o arquivo \"%1\": %2")
                                .arg(CaminhoArquivo, f.errorString()));
    return DecodificarBytesXML(f.readAll());
}

// Returns true or throws what LerArquivoXML throws; false is not used. A last line without a line
// end gets one too: "a\rb" is stored as "a\r\nb\r\n".
bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    const QString texto = LerArquivoXML(CaminhoArquivo);
    // One line per CR LF, LF or lone CR, each stored followed by CR LF.
    QString linhas;
    linhas.reserve(texto.size() + texto.size() / 32);
    qsizetype i = 0;
    while (i < texto.size()) {
        qsizetype f = i;
        while (f < texto.size() && texto[f] != u'\r' && texto[f] != u'\n')
            ++f;
        linhas += QStringView(texto).sliced(i, f - i);
        linhas += u"\r\n";
        if (f < texto.size() && texto[f] == u'\r' && f + 1 < texto.size() && texto[f + 1] == u'\n')
            ++f;
        i = f + 1;
    }
    SetArquivo(linhas);
    return true;
}

// Tag names must match in letter case here, unlike in rCampo. Grupo is emptied before the search,
// so fields read after a failed cut come out empty, but the level's entry keeps its former group.
// Callers therefore must not cut deeper after an empty result.
QStringView TLeitor::rExtrai(int nivel, QStringView TagInicio, QStringView TagFim, int item)
{
    const QStringView TI = aparar(TagInicio);
    const QStringView T = aparar(TagFim).isEmpty() ? TI : aparar(TagFim);
    const qsizetype L = T.size();
    auto fechamento = [&](QStringView s) {
        const qsizetype p = Buscar(s, true, T, u'>');
        return p >= 0 ? p : Buscar(s, true, T, u':');
    };

    FNivel[0] = FArquivo;
    if (nivel < 1 || nivel > 10)
        return {};
    QStringView S = FNivel[std::size_t(nivel - 1)];
    FGrupo = {};

    // The n-th group is counted by closing tags: skip the earlier ones.
    for (int i = 1; i < item; ++i) {
        const qsizetype p = Buscar(S, true, T, u'>');
        const qsizetype de = p >= 0 ? p + L + 3 : L + 2;
        S = de < S.size() ? S.sliced(de) : QStringView();
    }
    // Cut at the next closing tag, then find the opening tag inside.
    qsizetype e = fechamento(S);
    // Keeps the text up to one character past the closing tag, so the opening tag is looked for
    // only before it. In "<a><b>1</b></a>" with the tag b, the closing tag is at 7 and 12
    // characters stay; the opening tag is found at 3, and the second cut leaves "<b>1</b>".
    S = S.first(qMin(S.size(), (e >= 0 ? e + 1 : 0) + L + 3));
    // A plain opening tag is preferred; then one with attributes, then one whose name is followed
    // by ':'.
    qsizetype b = Buscar(S, false, TI, u'>');
    if (b < 0)
        b = Buscar(S, false, TI, u' ');
    if (b < 0)
        b = Buscar(S, false, TI, u':');
    if (b < 0)
        return {};
    S = S.sliced(b);
    e = fechamento(S);
    S = S.first(qMin(S.size(), (e >= 0 ? e + 1 : 0) + L + 2));
    while (!S.isEmpty() && branco(S.back()))
        S.chop(1);
    FNivel[std::size_t(nivel)] = S;
    FGrupo = S;
    return S;
}

QVariant TLeitor::rCampo(TdfTipoCampo Tipo, QStringView TAG) const
{
    const QStringView K = aparar(TAG);
    const QStringView G = FGrupo;
    qsizetype b, c;
    TagsDoCampo(G, K, b, c);
    QStringView conteudo;
    if (c >= 0 && b < c) {
        // For "<CNPJ>123</CNPJ>", b is 0 and the content starts at 0 + 4 + 2 = 6. Without a plain
        // opening tag, as when it has attributes, the content starts after the last '>' before the
        // closing tag. An opening tag that comes after the closing one leaves the content empty.
        const qsizetype inicio = b >= 0 ? b + K.size() + 2 : G.first(c).lastIndexOf(u'>') + 1;
        if (inicio > 0 && inicio <= c)
            conteudo = aparar(G.sliced(inicio, c - inicio));
    }

    // Text kinds are answered before the test for empty content, so an absent text field gives an
    // empty string and not the number 0.
    switch (Tipo) {
    case tcStr:
        // Most contents hold neither an entity nor a CDATA section: nothing to decode.
        if (!conteudo.contains(u'&') && !conteudo.contains(u'<'))
            return conteudo.toString();
        return DecodificarTextoXML(conteudo.toString());
    case tcEsp: return conteudo.toString();
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
        throw EConvertError(u"Tag <" + K.toString().toUpper() + QString::fromUtf8("> com conteúdo inválido. ")
                            + conteudo.toString());
    default: break;
    }
    if (conteudo.isEmpty())
        return 0;
    const QString tag = K.toString();
    switch (Tipo) {
    case tcInt: return inteiro(conteudo);
    case tcDat: return dataHora(conteudo, tag, {1, 6, 9, 0, 0, 0}, true, false);
    // A slash selects the day-first form "15/03/2024 10:20:30"; otherwise the year comes first.
    // Both need the time, and a date alone raises the error.
    case tcDatHor:
        if (conteudo.contains(u'/'))
            return dataHora(conteudo, tag, {7, 4, 1, 11, 14, 17}, true, true);
        return dataHora(conteudo, tag, {1, 6, 9, 12, 15, 18}, true, true);
    case tcHor: return dataHora(conteudo, tag, {0, 0, 0, 1, 4, 7}, false, true);
    case tcDatCFe: return dataHora(conteudo, tag, {1, 5, 7, 0, 0, 0}, true, false);
    case tcHorCFe: return dataHora(conteudo, tag, {0, 0, 0, 1, 3, 5}, false, true);
    case tcDatVcto: return dataHora(conteudo, tag, {7, 4, 1, 0, 0, 0}, true, false);
    case tcDatHorCFe: return dataHora(conteudo, tag, {1, 5, 7, 9, 11, 13}, true, true);
    default: return LerDecimalXML(conteudo);
    }
}

QVariant TLeitor::rCampo(TdfTipoCampo Tipo, QLatin1StringView TAG) const
{
    // Widens the name on the stack to avoid an allocation per field; characters past the 64th are
    // dropped.
    char16_t buf[64];
    const qsizetype n = qMin<qsizetype>(TAG.size(), 64);
    for (qsizetype i = 0; i < n; ++i)
        buf[i] = char16_t(uchar(TAG[i].toLatin1()));
    return rCampo(Tipo, QStringView(buf, n));
}

QString TLeitor::rCampoCNPJCPF() const
{
    const QString cnpj = rCampo(tcStr, QStringLiteral("CNPJ")).toString();
    if (!aparado(cnpj).isEmpty())
        return cnpj;
    return rCampo(tcStr, QStringLiteral("CPF")).toString();
}

QString TLeitor::rAtributo(const QString& Atributo, const QString& Tag) const
{
    const QStringView A = aparado(Atributo);
    if (A.isEmpty())
        return {};
    const QStringView G = FGrupo;
    const QStringView Tg = aparado(Tag);
    const qsizetype t = Tg.isEmpty() ? -1 : G.indexOf(Tg);

    auto procurar = [&](qsizetype de) {
        if (A.endsWith(u'='))
            return G.indexOf(A, de);
        qsizetype p = G.indexOf(QString(A.toString() + u'='), de);
        if (p < 0)
            p = G.indexOf(QString(A.toString() + u' '), de);
        return p;
    };
    qsizetype p = procurar(0);
    // The text of Tag sets where the search starts, so an enclosing tag's attribute of the same
    // name is passed over.
    if (t >= 0 && p < t)
        p = procurar(t);
    if (p < 0)
        return {};
    QStringView R = aparar(G.sliced(p + A.size()));
    const qsizetype duplas = R.indexOf(u'"');
    const qsizetype simples = R.indexOf(u'\'');
    QChar aspa;
    // Whichever quote comes first delimits the value, so the other kind may stand inside it: 'a"b'
    // gives a"b. Without a closing quote the value runs to the end of the group.
    if (simples >= 0 && (duplas < 0 || simples < duplas))
        aspa = u'\'';
    else if (duplas >= 0)
        aspa = u'"';
    else
        return {};
    R = aparar(R.sliced(R.indexOf(aspa) + 1));
    const qsizetype fim = R.indexOf(aspa);
    const QStringView valor = fim >= 0 ? R.first(fim) : R;
    if (valor.isEmpty())
        return {};
    return DecodificarTextoXML(valor.toString());
}

int TLeitor::PosLast(QStringView SubStr, QStringView S)
{
    // Needed because lastIndexOf finds an empty text at the end of S. Otherwise its -1 for no
    // match becomes 0 by the addition.
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr) + 1);
}

} // namespace nvx::nfe
