#include "fiscal/nfe_model/textoxml.h"

#include "fiscal/nfe_model/cp1252.h"
#include "platform/base/digitos.h"

#include <QCryptographicHash>

#include <algorithm>
#include <iterator>
#include <utility>

namespace nvx::nfe {

namespace {

// The plain letter of an accented Windows-1252 character, 0 when it has none.
char16_t semAcento(char16_t c)
{
    if (c >= 0xC0 && c <= 0xC6) return u'A';
    if (c == 0xC7) return u'C';
    if (c >= 0xC8 && c <= 0xCB) return u'E';
    if (c >= 0xCC && c <= 0xCF) return u'I';
    if (c == 0xD0) return u'D';
    if (c == 0xD1) return u'N';
    if (c >= 0xD2 && c <= 0xD6) return u'O';
    if (c == 0xD7) return u'x';
    if (c == 0xD8 || c == 0xF8) return u'0';
    if (c >= 0xD9 && c <= 0xDC) return u'U';
    if (c == 0xDD) return u'Y';
    if (c == 0xDE || c == 0xFE) return u'b';
    if (c == 0xDF) return u'B';
    if (c >= 0xE0 && c <= 0xE6) return u'a';
    if (c == 0xE7) return u'c';
    if (c >= 0xE8 && c <= 0xEB) return u'e';
    if (c >= 0xEC && c <= 0xEF) return u'i';
    if (c == 0xF1) return u'n';
    if (c == 0xF7) return u'/';
    if (c >= 0xF9 && c <= 0xFC) return u'u';
    if (c == 0xFD || c == 0xFF) return u'y';
    if (c == 0xF0 || (c >= 0xF2 && c <= 0xF6)) return u'o';
    return 0;
}

QString retirarAcentos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar ch : texto) {
        const char16_t c = ch.unicode();
        if (const char16_t p = semAcento(c))
            r += QChar(p);
        else if (c == 8 || c == 10 || c == 13 || (c >= 32 && c <= 126))
            r += ch;
        else
            r += u' ';
    }
    return r;
}

QString escapar(const QString& texto)
{
    return EscaparTextoXML(texto).replace(QChar(u'\''), QStringLiteral("&#39;"));
}

QString juntarBrancos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c != u' ' || !r.endsWith(u' '))
            r += c;
    return r;
}

bool ehAparavel(QChar c)
{
    return c.unicode() <= 32;
}

// The characters of "&#x" hexadecimal digits read two at a time as
// Windows-1252 bytes; the digits themselves when they do not convert.
QString bytesHexadecimais(const QString& digitos)
{
    if (digitos.isEmpty() || digitos.size() % 2 != 0)
        return digitos;
    QByteArray bytes;
    for (qsizetype i = 0; i < digitos.size(); i += 2) {
        bool ok = false;
        const int b = digitos.mid(i, 2).toInt(&ok, 16);
        if (!ok || digitos.at(i) == u'+' || digitos.at(i) == u'-')
            return digitos;
        bytes += char(b);
    }
    return DeCP1252(bytes);
}

} // namespace

QString Aparar(const QString& texto)
{
    qsizetype a = 0, b = texto.size();
    while (a < b && ehAparavel(texto.at(a)))
        ++a;
    while (b > a && ehAparavel(texto.at(b - 1)))
        --b;
    // Nothing to take away: the text itself, shared.
    if (a == 0 && b == texto.size())
        return texto;
    return texto.mid(a, b - a);
}

QString ApenasDigitos(const QString& texto)
{
    // Digits only already (codes, NCM, CFOP): the text itself, shared.
    if (std::all_of(texto.begin(), texto.end(), [](QChar c) { return EhDigito(c); }))
        return texto;
    return SoDigitos(texto);
}

namespace {

// Plain ASCII without markup characters, line breaks, doubled or edge
// blanks: a text that every step below would leave as it is.
bool jaPreparado(const QString& texto)
{
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c == u' ') {
            if (i == 0 || i == n - 1 || texto.at(i - 1) == u' ')
                return false;
        } else if (c <= 0x20 || c >= 0x7F || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'') {
            return false;
        }
    }
    return true;
}

// Characters of the schemas' set other than line breaks and blanks (with accents
// only when they are kept or have a plain letter), no blank at an edge or after
// another, and so no step below but the accents and the escapes changes it: the
// text is then written in one pass.
bool deUmaPassada(const QString& texto, bool retirarAcentos)
{
    const qsizetype n = texto.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i];
        if (c == u' ') {
            if (i == 0 || i == n - 1 || d[i - 1] == u' ')
                return false;
        } else if (c < 0x21 || (c > 0x7E && c < (retirarAcentos ? 0xC0 : 0xA0)) || c > 0xFF) {
            return false;
        }
    }
    return true;
}

// Appends a text for which deUmaPassada holds, its accents removed when asked and
// escaped.
void escreverDeUmaPassada(QString& saida, const QString& texto, bool retirarAcentos)
{
    // Gathered on the stack and appended in pieces: at most six characters
    // ("&quot;") for each one read.
    char16_t buf[512];
    qsizetype n = 0;
    const auto poe = [&](QLatin1StringView e) {
        for (char c : e)
            buf[n++] = char16_t(c);
    };
    for (QChar ch : texto) {
        if (n > qsizetype(std::size(buf)) - 6) {
            saida.append(reinterpret_cast<const QChar*>(buf), n);
            n = 0;
        }
        const char16_t c = ch.unicode();
        switch (c) {
        case u'&': poe(QLatin1StringView("&amp;")); break;
        case u'<': poe(QLatin1StringView("&lt;")); break;
        case u'>': poe(QLatin1StringView("&gt;")); break;
        case u'"': poe(QLatin1StringView("&quot;")); break;
        case u'\'': poe(QLatin1StringView("&#39;")); break;
        default: buf[n++] = retirarAcentos && c >= 0xC0 ? semAcento(c) : c;
        }
    }
    saida.append(reinterpret_cast<const QChar*>(buf), n);
}

QString prepararPorEtapas(bool RetirarEspacos, const QString& texto, bool RetirarAcentos, bool substituirQuebras,
                          const QString& QuebraLinha)
{
    QString r = PassarPorConjuntoXML(texto);
    if (RetirarAcentos)
        r = retirarAcentos(r);
    r = escapar(r);
    if (RetirarEspacos)
        r = juntarBrancos(r);
    if (substituirQuebras && !r.trimmed().isEmpty()) {
        r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        r.replace(u'\r', u'\n');
        if (QuebraLinha != u"\n")
            r.replace(QStringLiteral("\n"), QuebraLinha);
    }
    return Aparar(r);
}

} // namespace

QString PrepararTextoXML(bool RetirarEspacos, const QString& texto, bool RetirarAcentos,
                         bool substituirQuebras, const QString& QuebraLinha)
{
    if (jaPreparado(texto))
        return texto;
    if (deUmaPassada(texto, RetirarAcentos)) {
        QString r;
        escreverDeUmaPassada(r, texto, RetirarAcentos);
        return r;
    }
    return prepararPorEtapas(RetirarEspacos, texto, RetirarAcentos, substituirQuebras, QuebraLinha);
}

void AcrescentarTextoXML(QString& saida, bool RetirarEspacos, const QString& texto, bool RetirarAcentos,
                         bool substituirQuebras, const QString& QuebraLinha)
{
    if (deUmaPassada(texto, RetirarAcentos))
        escreverDeUmaPassada(saida, texto, RetirarAcentos);
    else
        saida += prepararPorEtapas(RetirarEspacos, texto, RetirarAcentos, substituirQuebras, QuebraLinha);
}

QString PassarPorConjuntoXML(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        const char16_t c = ch.unicode();
        // A character beyond the basic plane is one blank, not two.
        if (ch.isLowSurrogate() && i > 0 && texto[i - 1].isHighSurrogate())
            continue;
        if (c == u'\r' || c == u'\n' || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
            r += ch;
            continue;
        }
        switch (c) {
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            r += u'-';
            break;
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032:
            r += u'\'';
            break;
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
            r += u'"';
            break;
        case 0x2026: r += u"..."; break;
        case 0x20AC: r += u"EUR"; break;
        default: r += u' ';
        }
    }
    return r;
}

QString EscaparTextoXML(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'&': r += u"&amp;"; break;
        case u'<': r += u"&lt;"; break;
        case u'>': r += u"&gt;"; break;
        case u'"': r += u"&quot;"; break;
        default: r += c;
        }
    }
    return r;
}

QString DecodificarTextoXML(const QString& texto)
{
    QString r = texto;
    const QString cdata = QStringLiteral("<![CDATA[");
    if (r.contains(cdata)) {
        r.remove(r.indexOf(cdata), cdata.size());
        const qsizetype f = r.indexOf(QStringLiteral("]]>"));
        if (f >= 0)
            r.remove(f, 3);
        return Aparar(r);
    }
    // One pass: what a reference gives is never read as a reference again, so
    // an escaped "&amp;lt;" comes back as the text "&lt;" it was written from.
    static const std::pair<QLatin1StringView, QChar> referencias[] = {
        {QLatin1StringView("&amp;"), u'&'}, {QLatin1StringView("&lt;"), u'<'}, {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&quot;"), u'"'}, {QLatin1StringView("&#39;"), u'\''}};
    QString d;
    d.reserve(r.size());
    for (qsizetype i = 0; i < r.size();) {
        if (r[i] != u'&') {
            d += r[i++];
            continue;
        }
        const QStringView resto = QStringView(r).sliced(i);
        bool achou = false;
        for (const auto& [referencia, caractere] : referencias) {
            if (resto.startsWith(referencia)) {
                d += caractere;
                i += referencia.size();
                achou = true;
                break;
            }
        }
        if (achou)
            continue;
        if (resto.startsWith(u"&#x")) {
            const qsizetype f = r.indexOf(u';', i + 3);
            d += bytesHexadecimais(f < 0 ? r.mid(i + 3) : r.mid(i + 3, f - i - 3));
            i = f < 0 ? r.size() : f + 1;
            continue;
        }
        d += r[i++];
    }
    return Aparar(d);
}

QString DataHoraParaXML(TDateTime dataHora)
{
    return dataHora.date().toString(u"yyyy-MM-dd") + u'T' + dataHora.time().toString(u"HH:mm:ss");
}

QString PreencherZerosEsquerda(qint64 numero, int largura)
{
    const QString t = QString::number(numero).rightJustified(largura, u'0');
    return t.right(largura);
}

bool TextoNumerico(const QString& texto)
{
    return !texto.isEmpty() && ApenasDigitos(texto).size() == texto.size();
}

int PosicaoAPartirDe(const QString& sub, const QString& texto, int inicio)
{
    const qsizetype i = texto.indexOf(sub, qMax(inicio, 1) - 1);
    return i < 0 ? 0 : int(i + 1);
}

QString HashCSRT(const QString& codigo, const QString& chave)
{
    const QByteArray sha = QCryptographicHash::hash(ParaCP1252(codigo + chave), QCryptographicHash::Sha1);
    return QString::fromLatin1(sha.toBase64());
}

} // namespace nvx::nfe
