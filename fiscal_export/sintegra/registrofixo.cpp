/*
 * Converts stored values to exact money and builds the 126-character records from them. Callers
 * pass database values through moedaDe, reduce them to whole cents or thousandths, and append them
 * field by field in layout order. The line only grows, so fecha comes last and checks the total
 * length; a refusal on the way leaves as a RecusaSintegra exception.
 */
#include "fiscal_export/sintegra/registrofixo.h"


namespace nvx::fiscal_export::sintegra {

Currency moedaDe(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return Currency();
    if (valor.typeId() == QMetaType::QString) {
        Currency c;
        if (Currency::parse(valor.toString().trimmed(), &c))
            return c;
    }
    return Currency::fromDouble(valor.toDouble());
}

qint64 centavosTruncados(Currency valor)
{
    return valor.raw() / 100;
}

qint64 centavosArredondados(Currency valor)
{
    const qint64 r = valor.raw();
    // Integer division cuts toward zero, so the half is added with the sign: raw 12350 gives 124
    // and -12350 gives -124.
    return (r >= 0 ? r + 50 : r - 50) / 100;
}

qint64 milesimosTruncados(Currency quantidade)
{
    return quantidade.raw() / 10;
}

qint64 milesimosArredondados(Currency quantidade)
{
    const qint64 r = quantidade.raw();
    return (r >= 0 ? r + 5 : r - 5) / 10;
}

namespace {

// The 128-bit operands keep the product of two raw 64-bit values from overflowing before the
// division; only the quotient must fit qint64.
qint64 divideArredondando(__int128 n, __int128 d)
{
    return qint64(n >= 0 ? (n + d / 2) / d : (n - d / 2) / d);
}

} // namespace

Currency produto(Currency a, Currency b)
{
    return Currency::fromRaw(divideArredondando(__int128(a.raw()) * b.raw(), Currency::Scale));
}

qint64 centavosDoPercentual(Currency valor, qint64 centesimos)
{
    // raw (1/10000 of a real) x rate (1/10000 of the whole) / 100 (cents per real)
    return divideArredondando(__int128(valor.raw()) * centesimos, __int128(Currency::Scale) * 10000 / 100);
}

qint64 centesimosDaAliquota(double aliquota)
{
    // Through the exact four decimals, so that 0.07 * 100 is 7 and not 6.999...
    return centavosTruncados(Currency::fromDouble(aliquota));
}

RegistroFixo::RegistroFixo(const QString& tipo, const QString& onde) : tipo_(tipo), onde_(onde)
{
    linha_.reserve(kTamanho);
    linha_ = tipo;
}

RegistroFixo& RegistroFixo::texto(const QString& valor, int largura)
{
    // Trimming comes before the cut, so leading blanks take no room from the text.
    linha_ += valor.trimmed().left(largura).leftJustified(largura, QLatin1Char(' '));
    return *this;
}

RegistroFixo& RegistroFixo::fixo(const QString& valor)
{
    linha_ += valor;
    return *this;
}

RegistroFixo& RegistroFixo::digitos(const QString& valor, int largura, const QString& campo)
{
    if (valor.size() > largura)
        recusa(QStringLiteral("campo %1 com %2 posições (máximo %3)").arg(campo).arg(valor.size()).arg(largura));
    linha_ += valor.rightJustified(largura, QLatin1Char('0'));
    return *this;
}

RegistroFixo& RegistroFixo::numero(qint64 valor, int largura, const QString& campo)
{
    // Checked before padding, which would otherwise turn -5 into "0-5" and still fit the width.
    if (valor < 0)
        recusa(QStringLiteral("campo %1 negativo").arg(campo));
    return digitos(QString::number(valor), largura, campo);
}

RegistroFixo& RegistroFixo::data(const QDate& valor)
{
    linha_ += valor.isValid() ? valor.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
    return *this;
}

QString RegistroFixo::fecha(const QString& mensagem) const
{
    // Catches what fixo lets through, such as a code of the wrong width. A given message is thrown
    // as it stands, without the record's type and place.
    if (linha_.size() != kTamanho) {
        if (!mensagem.isEmpty())
            throw RecusaSintegra(mensagem);
        recusa(QStringLiteral("%1 caracteres (o leiaute tem %2)").arg(linha_.size()).arg(kTamanho));
    }
    return linha_;
}

void RegistroFixo::recusa(const QString& motivo) const
{
    QString m = QStringLiteral("Sintegra: registro ") + tipo_;
    if (!onde_.isEmpty())
        m += QLatin1Char(' ') + onde_;
    throw RecusaSintegra(m + QStringLiteral(" — ") + motivo + QLatin1Char('.'));
}

} // namespace nvx::fiscal_export::sintegra
