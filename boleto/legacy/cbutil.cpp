/*
 * Turns free text into the plain upper-case ASCII of the remittance records and computes modulo-10
 * and modulo-11 check digits. FormatarCampo folds its text through DobrarTexto before it measures,
 * cuts or fills, so widths count folded characters. The digit functions accept ASCII digits only
 * and throw on anything else, so callers format a number first and then pass it on.
 */
#include "boleto/legacy/cbutil.h"

#include <QList>
#include <stdexcept>

namespace nvx::cobranca {

namespace {

bool letraOuDigitoAscii(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool pontuacaoAceita(char32_t c)
{
    static const char16_t aceitos[] = u"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";
    // The loop also visits the terminating null of the literal; without the test for 0, a null
    // character in the text would be kept in the record.
    for (const char16_t a : aceitos)
        if (a != 0 && c == a)
            return true;
    return false;
}

// One upper-cased character as the bank accepts it: kept, folded to its
// unaccented letter, or a blank.
char dobraCaractere(char32_t c)
{
    if (c == U' ' || letraOuDigitoAscii(c) || pontuacaoAceita(c))
        return char(c);
    // These ranges hold capital letters only, so the caller must upper-case first: "ç" arrives as
    // 199 and gives "C", but as 231 it would give a blank.
    if (c >= 192 && c <= 196)
        return 'A';
    if (c == 199)
        return 'C';
    if (c >= 200 && c <= 203)
        return 'E';
    if (c >= 204 && c <= 207)
        return 'I';
    if (c == 209)
        return 'N';
    if (c >= 210 && c <= 214)
        return 'O';
    if (c >= 217 && c <= 220)
        return 'U';
    return ' ';
}

[[noreturn]] void falhaConversao(const QString& texto)
{
    throw std::invalid_argument("'" + texto.toStdString() + "' não é um número inteiro válido");
}

int valorDigito(const QString& digitos, qsizetype i)
{
    const char16_t u = digitos.at(i).unicode();
    if (u < u'0' || u > u'9')
        falhaConversao(digitos.mid(i, 1));
    return u - u'0';
}

} // namespace

QByteArray DobrarTexto(const QString& texto)
{
    // Composed form first, so that a letter followed by a combining accent is
    // one character; then one upper-case character per character (a simple
    // mapping: "ß" stays one character and becomes one blank).
    const QList<uint> pontos = texto.normalized(QString::NormalizationForm_C).toUcs4();
    // Trimming comes before folding and removes only code points up to 32. A no-break space (160)
    // at either end therefore stays, becomes a blank and counts towards the length.
    qsizetype inicio = 0;
    qsizetype fim = pontos.size();
    while (inicio < fim && pontos.at(inicio) <= 32)
        ++inicio;
    while (fim > inicio && pontos.at(fim - 1) <= 32)
        --fim;

    QByteArray dobrado;
    dobrado.reserve(fim - inicio);
    for (qsizetype i = inicio; i < fim; ++i)
        dobrado.append(dobraCaractere(QChar::toUpper(char32_t(pontos.at(i)))));
    return dobrado;
}

QString FormatarCampo(const QString& texto, int largura, bool alinhadoEsquerda, QChar preenchimento)
{
    const char fill = letraOuDigitoAscii(preenchimento.unicode()) ? char(preenchimento.unicode()) : ' ';
    if (largura <= 0)
        return QString();
    const QByteArray dobrado = DobrarTexto(texto);
    // A negative value means the text is too long: "12345" in width 3 gives "123" left aligned and
    // "345" right aligned.
    const qsizetype falta = largura - dobrado.size();
    QByteArray campo;
    if (alinhadoEsquerda)
        campo = falta >= 0 ? dobrado + QByteArray(falta, fill) : dobrado.left(largura);
    else
        campo = falta >= 0 ? QByteArray(falta, fill) + dobrado : dobrado.right(largura);
    return QString::fromLatin1(campo.toUpper());
}

QString CalcularModulo10(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = valorDigito(digitos, i) * peso;
        // A product is at most 18, so adding its tens and units is enough. "58" gives 16, counted
        // as 7, plus 5: sum 12, digit "8".
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int digito = 10 - soma % 10;
    return QString::number(digito == 10 ? 0 : digito);
}

QString CalcularModulo11(const QString& digitos, int base, bool restoDesejado)
{
    qint64 soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += qint64(valorDigito(digitos, i)) * peso;
        // With base 7 the weights run 2 to 7 and start over: "12345678" sums to 138, remainder 6,
        // digit "5". Empty input gives "0" in either mode.
        peso = peso >= base ? 2 : peso + 1;
    }
    const int resto = int(soma % 11);
    if (restoDesejado)
        return QString::number(resto);
    const int digito = 11 - resto;
    return QString::number(digito >= 10 ? 0 : digito);
}

} // namespace nvx::cobranca
