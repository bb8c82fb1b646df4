/*
 * Computes check digits as weighted sums over the positions of a text and compares them with the
 * digits the text carries. The document routines take character values unchecked from DigitoValor
 * and bring the sum into range through resto; the book-code routines read through digitoLido,
 * which throws instead. Each Valida function recomputes the digits and compares texts.
 */
#include "core/bib/dvs.h"

#include <stdexcept>
#include <string>

namespace DVs {

namespace {

// Mathematical remainder (0 .. m-1), so that sums made negative by characters
// below '0' still give a digit character.
qint64 resto(qint64 soma, qint64 m)
{
    // The C++ remainder keeps the sign of the sum: -3 % 11 is -3, which becomes 8.
    const qint64 r = soma % m;
    return r < 0 ? r + m : r;
}

[[noreturn]] void falhaConversao(const QString& texto)
{
    throw std::invalid_argument("'" + texto.toStdString() + "' não é um número inteiro válido");
}

// The text-to-integer conversion of the one-character text at position pos
// (1-based): the digit value, or the conversion error for a non-digit or for a
// position past the end (an empty text).
int digitoLido(const QString& texto, qsizetype pos)
{
    if (pos < 1 || pos > texto.size())
        falhaConversao(QString());
    const char16_t u = texto.at(pos - 1).unicode();
    if (u < u'0' || u > u'9')
        falhaConversao(QString(QChar(u)));
    return u - u'0';
}

QChar digitoDoResto11(qint64 soma)
{
    // Runs from 1 to 11; 11 (remainder 0) and 10 (remainder 1) have no single digit and become
    // '0'.
    const qint64 dv = 11 - resto(soma, 11);
    return dv >= 10 ? QLatin1Char('0') : ValorDigito(int(dv));
}

qint64 somaDigitosDecimais(qint64 produto)
{
    // Negative products also leave here unchanged; the loop below would turn them into 0.
    if (produto < 10)
        return produto;
    qint64 s = 0;
    for (; produto > 0; produto /= 10)
        s += produto % 10;
    return s;
}

} // namespace

int DigitoValor(QChar c)
{
    return int(c.unicode()) - int(u'0');
}

QChar ValorDigito(int valor)
{
    return QChar(char16_t(u'0' + valor));
}

QChar DigitoModulo11(const QString& numero)
{
    qint64 soma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += qint64(DigitoValor(numero.at(i))) * peso;
        // After 9 the weight returns to 2, so the ninth character from the right weighs 2 again.
        peso = peso == 9 ? 2 : peso + 1;
    }
    return digitoDoResto11(soma);
}

QChar DigitoModulo11Crescente(const QString& numero)
{
    qint64 soma = 0;
    qint64 peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i, ++peso)
        soma += qint64(DigitoValor(numero.at(i))) * peso;
    return digitoDoResto11(soma);
}

QChar DigitoPesos21(const QString& numero)
{
    qint64 soma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += somaDigitosDecimais(qint64(DigitoValor(numero.at(i))) * peso);
        peso = peso == 2 ? 1 : 2;
    }
    const qint64 r = resto(soma, 10);
    return r == 0 ? QLatin1Char('0') : ValorDigito(int(10 - r));
}

QString DigitosCNPJ(const QString& base)
{
    const QChar d1 = DigitoModulo11(base);
    // The second digit covers the first: "112223330001" sums to 102, remainder 3, digit 8; with
    // the 8 appended the sum is 120, remainder 10, digit 1.
    const QChar d2 = DigitoModulo11(base + d1);
    return QString(d1) + d2;
}

QString DigitosCPF(const QString& base)
{
    const QChar d1 = DigitoModulo11Crescente(base);
    const QChar d2 = DigitoModulo11Crescente(base + d1);
    return QString(d1) + d2;
}

bool ValidaCNPJ(const QString& cnpj)
{
    return cnpj.mid(12, 2) == DigitosCNPJ(cnpj.left(12));
}

bool ValidaCPF(const QString& cpf)
{
    return cpf.mid(9, 2) == DigitosCPF(cpf.left(9));
}

QString DigitoEAN(const QString& codigo)
{
    const qsizetype l = codigo.size();
    const int ultimoImpar = l == 14 ? 13 : 11;
    const int ultimoPar = l == 12 ? 10 : 12;
    int a = 0;
    for (int i = 1; i <= ultimoImpar; i += 2)
        a += digitoLido(codigo, i);
    int b = 0;
    for (int i = 2; i <= ultimoPar; i += 2)
        b += digitoLido(codigo, i);
    // The weight 3 belongs to the position next to the check digit: even for 13 characters, odd
    // for 12 and 14. For "9788535902778", a = 34 and b = 36 give 142, so the digit is 8.
    const int total = l == 13 ? a + 3 * b : 3 * a + b;
    const int dv = 10 - total % 10;
    return dv == 10 ? QStringLiteral("0") : QString::number(dv);
}

bool ValidaEAN(const QString& codigo)
{
    const QString dv = DigitoEAN(codigo);
    return codigo.right(1) == dv;
}

QString DigitoISBN10(const QString& isbn)
{
    int soma = 0;
    for (int i = 1; i <= 9; ++i)
        soma += (11 - i) * digitoLido(isbn, i);
    // "853590277" sums to 281, remainder 6, so the digit is 5.
    const int r = soma % 11;
    if (r == 1)
        return QStringLiteral("X");
    if (r == 0)
        return QStringLiteral("0");
    return QString::number(11 - r);
}

bool ValidaISBN(const QString& isbn)
{
    const QString dv = DigitoISBN10(isbn);
    return isbn.mid(9, 1) == dv;
}

} // namespace DVs
