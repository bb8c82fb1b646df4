/*
 * Turns amounts, moments and registration numbers into receipt text without keeping any state.
 * Amounts go through FormatarMascaraSAT, which leaves the digits to danfe::FormatarComMascara and
 * places the sign itself; registrations are first padded with zeros to a fixed length.
 */
#include "fiscal/printing/sat/formatossat.h"

#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "platform/base/digitos.h"

#include <QDateTime>

#include <algorithm>

namespace nvx::sat {

namespace {

bool MarcaNumerica(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char('#');
}

} // namespace

QString FormatarMascaraSAT(double valor, const QString& mascara)
{
    const QString m = mascara.isEmpty() ? QStringLiteral(",0.00") : mascara;
    // The number marks form one run; what stands before and after it is copied.
    int inicio = 0;
    while (inicio < m.size() && !MarcaNumerica(m[inicio]))
        ++inicio;
    int fim = int(m.size());
    while (fim > inicio && !MarcaNumerica(m[fim - 1]))
        --fim;
    const QString numero = danfe::FormatarComMascara(qAbs(valor), m.mid(inicio, fim - inicio));
    // The number was formatted without its sign, which is added only if a nonzero digit is
    // printed: with ",0.00", -0.001 shows no minus.
    const bool negativo =
        valor < 0 && std::any_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    return (negativo ? QStringLiteral("-") : QString()) + m.left(inicio) + numero + m.mid(fim);
}

QString DinheiroSAT(const Currency& valor, const QString& mascara)
{
    return FormatarMascaraSAT(valor.toDouble(), mascara);
}

QString DataHoraSAT(const nfe::TDateTime& dataHora)
{
    const QDateTime dt = dataHora.toDateTime();
    return dt.toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss"));
}

QString MascaraCNPJSAT(const QString& cnpj)
{
    return danfe::FormatarCNPJCPF(SoDigitos(cnpj).rightJustified(14, QLatin1Char('0')));
}

QString MascaraDocumentoSAT(const QString& documento)
{
    const QString d = SoDigitos(documento);
    if (d.isEmpty())
        return QString();
    if (d.size() == 14)
        return danfe::FormatarCNPJCPF(d);
    // Any other length is brought to 11 digits: shorter numbers gain zeros on the left, longer
    // ones keep their last 11.
    return danfe::FormatarCNPJCPF(d.right(11).rightJustified(11, QLatin1Char('0')));
}

QString MascaraCEPSAT(int cep)
{
    // An int loses leading zeros, so they are put back: 1234567 becomes "01234567", then
    // "01234-567".
    const QString d = QString::number(qAbs(cep)).rightJustified(8, QLatin1Char('0'));
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

// A number wider than digitos is not cut: 1234 at width 3 stays "1234".
QString ZerosSAT(int numero, int digitos)
{
    return QString::number(numero).rightJustified(digitos, QLatin1Char('0'));
}

} // namespace nvx::sat
