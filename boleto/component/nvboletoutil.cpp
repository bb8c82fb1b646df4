/*
 * Fits digit fields to the widths of a boleto, rounds money to cents and counts working days. Both
 * zero-filling routines share one helper that reports failure, and each turns it into its own
 * message, while LerInteiro answers false instead of throwing. Cents are taken from the rounded
 * amount, and the date routines all rest on one weekday test.
 */
#include "boleto/component/nvboletoutil.h"

#include "boleto/component/envboletoexception.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

namespace {

// The text in exactly n characters, or false when more than zeros would be dropped.
bool preencher(const QString& texto, int n, QString* saida)
{
    // With n = 4, "12" becomes "0012", "000123" becomes "0123" and "12345" is refused, since a 1
    // would be lost. The output is written only on success.
    const qsizetype excesso = texto.size() - n;
    if (excesso <= 0) {
        *saida = QString(-excesso, QLatin1Char('0')) + texto;
        return true;
    }
    for (qsizetype i = 0; i < excesso; ++i)
        if (texto.at(i) != QLatin1Char('0'))
            return false;
    *saida = texto.right(n);
    return true;
}

} // namespace

QString NomeCampo(TNvCampo campo)
{
    switch (campo) {
    case TNvCampo::Agencia:
        return u8("Agência");
    case TNvCampo::Conta:
        return u8("Conta");
    case TNvCampo::Convenio:
        return u8("Convênio");
    case TNvCampo::CodigoCedente:
        return u8("Código do cedente");
    case TNvCampo::Modalidade:
        return u8("Modalidade");
    case TNvCampo::Carteira:
        return u8("Carteira");
    case TNvCampo::Parcela:
        return u8("Parcela");
    }
    return {};
}

QString ZerosEsquerda(const QString& texto, int n, TNvCampo campo)
{
    QString saida;
    // The last arg call fills %3 and %4 in one pass, so a percent mark in the typed text is not
    // taken for a placeholder.
    if (!preencher(texto, n, &saida))
        throw ENvBoletoException(u8("%1 deve ter no máximo %2 %3 (informado: %4)")
                                     .arg(NomeCampo(campo))
                                     .arg(n)
                                     .arg(n == 1 ? u8("dígito") : u8("dígitos"), texto.trimmed()));
    return saida;
}

QString NossoNumeroComZeros(const QString& nossoNumero, int n)
{
    QString saida;
    if (!preencher(nossoNumero, n, &saida))
        throw ENvBoletoException(u8("Tamanho Máximo do Nosso Número é: ") + QString::number(n));
    return saida;
}

QString Direita(const QString& texto, int n)
{
    return texto.size() <= n ? texto : texto.right(n);
}

bool LerInteiro(const QString& texto, qint64* valor)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A sign counts only in front of something else, so "-" alone is refused.
        const bool sinal = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && t.size() > 1;
        if (!sinal && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    bool ok = false;
    // Digits beyond the qint64 range fail here; valor then keeps its old value, and may be null
    // when only the test matters.
    const qint64 v = t.toLongLong(&ok);
    if (ok && valor)
        *valor = v;
    return ok;
}

namespace {

// raw / 100 rounded by the ABNT rule, for a non-negative raw count.
qint64 metadeParaPar(qint64 raw)
{
    qint64 q = raw / 100;
    const qint64 resto = raw % 100;
    // 12.345 is raw 123450: q = 1234 is even and stays, giving 12.34. 12.355 gives q = 1235, odd,
    // so it rises to 12.36.
    if (resto > 50 || (resto == 50 && (q % 2) != 0))
        ++q;
    return q;
}

} // namespace

Currency ArredondaABNT(Currency valor)
{
    const qint64 raw = valor.raw();
    // The sign comes off first because % on a negative number leaves a negative remainder, which
    // would never pass the tests for 50.
    const qint64 q = metadeParaPar(raw < 0 ? -raw : raw);
    return Currency::fromRaw((raw < 0 ? -q : q) * 100);
}

qint64 EmCentavos(Currency valor)
{
    // Exact division: the rounded raw value is a multiple of 100.
    return ArredondaABNT(valor).raw() / 100;
}

bool EhDiaUtil(const QDate& data)
{
    return data.dayOfWeek() <= 5;
}

QDate ProximoDiaUtil(const QDate& data)
{
    QDate d = data;
    while (d.isValid() && !EhDiaUtil(d))
        d = d.addDays(1);
    return d;
}

QDate SomaDiasUteis(const QDate& data, int n)
{
    QDate d = data;
    // Counting starts on the next day, so Friday plus 1 is Monday. With n of 0 or less the date
    // returns unchanged, even on a weekend.
    while (n > 0) {
        d = d.addDays(1);
        if (EhDiaUtil(d))
            --n;
    }
    return d;
}

int DiasUteisEntre(const QDate& de, const QDate& ate)
{
    int n = 0;
    // Friday to the following Monday gives 1, and Monday back to that Friday gives -1: both loops
    // leave out the earlier date and include the later one.
    if (ate >= de) {
        for (QDate d = de.addDays(1); d <= ate; d = d.addDays(1))
            n += EhDiaUtil(d) ? 1 : 0;
    } else {
        for (QDate d = ate.addDays(1); d <= de; d = d.addDays(1))
            n -= EhDiaUtil(d) ? 1 : 0;
    }
    return n;
}

} // namespace nvx::boleto
