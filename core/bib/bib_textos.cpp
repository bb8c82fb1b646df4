/*
 * Pads texts to a width, filters digits, strips accents and quotes, capitalises words and shortens
 * card-length digit runs. RetiraAcentos and FormataNomeArquivo take the same path: capitals first,
 * then trimming, then a look-up in semAcento, whose table therefore holds capitals only. They
 * differ in the filler for a character without a plain form, a space or "_".
 */
#include "core/bib/bib_textos.h"
#include "platform/base/digitos.h"

#include <QRegularExpression>
#include <algorithm>

namespace Bib {

namespace {

// Case changes character by character (the one-to-one mapping), so that no
// text grows or shrinks: "ß" stays one character.
QString maiusculas(const QString& texto)
{
    QString s = texto;
    for (QChar& c : s)
        c = c.toUpper();
    return s;
}

QString minusculas(const QString& texto)
{
    QString s = texto;
    for (QChar& c : s)
        c = c.toLower();
    return s;
}

bool ehLetraAZ(QChar c)
{
    // Lower-case letters answer false, so callers raise the text first.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// The plain capital of a Latin-1 accented capital; a null character otherwise.
QChar semAcento(QChar c)
{
    switch (c.unicode()) {
    case u'À': case u'Á': case u'Â': case u'Ã': case u'Ä':
        return QLatin1Char('A');
    case u'Ç':
        return QLatin1Char('C');
    case u'È': case u'É': case u'Ê': case u'Ë':
        return QLatin1Char('E');
    case u'Ì': case u'Í': case u'Î': case u'Ï':
        return QLatin1Char('I');
    case u'Ñ':
        return QLatin1Char('N');
    case u'Ò': case u'Ó': case u'Ô': case u'Õ': case u'Ö':
        return QLatin1Char('O');
    case u'Ù': case u'Ú': case u'Û': case u'Ü':
        return QLatin1Char('U');
    default:
        // The null character leaves the choice of filler to the caller.
        return QChar();
    }
}

} // namespace

bool UmDe(const QString& texto, std::initializer_list<const char*> lista)
{
    // The match is exact, case included, and an empty list gives false.
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return texto == QLatin1String(c); });
}

QString Replica(QChar caractere, quint8 quantidade)
{
    return QString(quantidade, caractere);
}

QString AlinhaDireita(const QString& texto, quint8 largura, QChar preenche)
{
    if (texto.size() >= largura)
        return texto;
    return QString(largura - texto.size(), preenche) + texto;
}

QString AlinhaEsquerda(const QString& texto, quint8 largura, QChar preenche)
{
    if (texto.size() >= largura)
        return texto;
    return texto + QString(largura - texto.size(), preenche);
}

QString Centraliza(const QString& texto, quint8 largura, QChar preenche)
{
    if (texto.size() >= largura)
        return texto;
    const qsizetype diferenca = largura - texto.size();
    // Half the difference, an odd half going to the even neighbour.
    qsizetype antes = diferenca / 2;
    // D = 3 halves to 1, odd with a remainder, so 2 go in front and 1 after; D = 5 halves to 2,
    // already even, so 2 go in front and 3 after.
    if (diferenca % 2 == 1 && antes % 2 == 1)
        ++antes;
    return QString(antes, preenche) + texto + QString(diferenca - antes, preenche);
}

QString ZerosEsquerda(const QString& texto, int largura)
{
    // Blanks are dropped before measuring, so they do not count towards the width.
    const QString s = texto.trimmed();
    if (s.size() >= largura)
        return s;
    return QString(largura - s.size(), QLatin1Char('0')) + s;
}

QString SoNumeros(const QString& texto)
{
    return nvx::SoDigitos(texto);
}

QString SoDigitos(const QString& texto)
{
    return nvx::SoDigitos(texto);
}

bool EhSeparador(QChar caractere)
{
    return QStringView(u" !)+,-.:;=]").contains(caractere);
}

QString RetiraAcentos(const QString& texto)
{
    static const QStringView pontuacao(u"`~@!#$%^&*()_-+=|/\\{}[]:;,.<>");
    // Trimming comes before the replacement, so a character blanked at either end leaves its
    // space: "'a'" becomes " A ".
    QString s = maiusculas(texto).trimmed();
    for (QChar& c : s) {
        if (c == QLatin1Char(' ') || nvx::EhDigito(c) || ehLetraAZ(c) || pontuacao.contains(c))
            continue;
        const QChar plana = semAcento(c);
        c = plana.isNull() ? QLatin1Char(' ') : plana;
    }
    return s;
}

QString FormataNomeArquivo(const QString& texto)
{
    const QString s = maiusculas(texto).trimmed();
    QString nome;
    nome.reserve(s.size());
    for (QChar c : s) {
        if (!nvx::EhDigito(c) && !ehLetraAZ(c)) {
            const QChar plana = semAcento(c);
            c = plana.isNull() ? QLatin1Char('_') : plana;
        }
        // Looks at the result, not at the source, so a run of different replaced characters
        // collapses too: "A - B" gives "A_B".
        if (c == QLatin1Char('_') && nome.endsWith(QLatin1Char('_')))
            continue;
        nome += c;
    }
    return nome;
}

QString RetiraAspas(const QString& texto)
{
    QString s = texto.trimmed();
    for (QChar& c : s)
        if (QStringView(u"`~\"^'").contains(c))
            c = QLatin1Char(' ');
    return s;
}

QString CapitalizaPalavras(const QString& texto)
{
    QString s = minusculas(texto.trimmed());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // The first test guards at(i - 1), which would be out of range for i = 0.
        const bool inicio = i == 0 || s.at(i - 1) == QLatin1Char(' ');
        if (inicio && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            s[i] = QChar(c.unicode() - u'a' + u'A');
    }
    return s;
}

QString MascaraCartao(const QString& texto)
{
    static const QRegularExpression cartao(QStringLiteral("\\d{13,19}"));
    QString r = texto.trimmed();
    QRegularExpressionMatch m;
    qsizetype desde = 0;
    while ((m = cartao.match(r, desde)).hasMatch()) {
        // A longer run is not a card number: skip it whole.
        const qsizetype ini = m.capturedStart(), tam = m.capturedLength();
        const bool antesDigito = ini > 0 && r.at(ini - 1).isDigit();
        // The pattern takes at most 19 digits, so a run of 25 matches on its first 19 and is known
        // as longer by the digit that follows.
        const bool depoisDigito = ini + tam < r.size() && r.at(ini + tam).isDigit();
        if (antesDigito || depoisDigito) {
            desde = ini + tam;
            // Goes to the end of the run, so that its tail is not searched as a run of its own.
            while (desde < r.size() && r.at(desde).isDigit())
                ++desde;
            continue;
        }
        r.replace(ini, tam, m.captured().right(4));
        // The text has shrunk: after 16 digits at position 0 the search resumes at 4, since going
        // on from 16 would jump over what follows.
        desde = ini + 4;
    }
    return r;
}

QString TituloComposto(const QString& titulo, const QString& autor, const QString& edicao, const QString& ano)
{
    QString t = titulo.trimmed();
    if (!autor.trimmed().isEmpty())
        t += QStringLiteral(" - ") + autor.trimmed();
    if (!edicao.trimmed().isEmpty())
        t += QStringLiteral(" - ") + edicao.trimmed() + QStringLiteral(" ed");
    if (!ano.trimmed().isEmpty())
        t += QLatin1Char(' ') + ano.trimmed();
    // The cut comes last, so a long title pushes out the year first, then the edition and the
    // author.
    return t.left(75);
}

} // namespace Bib
