/*
 * Builds one fixed-width record by appending fields from left to right, so the calls must follow
 * the layout's order. Each field method pads its value to the given width and returns the record
 * for chaining. Values that may not be cut are checked before anything is appended, and a failed
 * check throws RecusaAlterdata through recusa. The closing call compares the total length with the
 * layout's.
 */
#include "fiscal_export/alterdata/linhaalterdata.h"
#include "fiscal_export/alterdata/notascontabeis.h"
#include "platform/base/digitos.h"

namespace nvx::fiscal_export::alterdata {

// Every field is written straight into the record, which is allocated once at the
// size of the widest one: no field makes a text of its own.
LinhaAlterdata::LinhaAlterdata(const QString& tipo, const QString& onde) : tipo_(tipo), onde_(onde)
{
    linha_.reserve(1084);
    linha_.append(tipo);
}

LinhaAlterdata& LinhaAlterdata::texto(const QString& valor, int largura)
{
    const QStringView v = QStringView(valor).left(largura);
    linha_.append(v);
    return repete(int(largura - v.size()), QLatin1Char(' '));
}

LinhaAlterdata& LinhaAlterdata::esquerda(const QString& valor, int largura, const QString& campo)
{
    // Nothing of this field is appended yet, so posicao() still gives the 1-based column where it
    // starts.
    if (valor.size() > largura)
        recusa(QStringLiteral("valor longo demais"), campo, posicao());
    linha_.append(valor);
    return repete(int(largura - valor.size()), QLatin1Char(' '));
}

LinhaAlterdata& LinhaAlterdata::zeros(const QString& valor, int largura, const QString& campo)
{
    if (valor.size() > largura)
        recusa(QStringLiteral("valor longo demais"), campo, posicao());
    // The padding goes in before the value; an empty value therefore fills the field with zeros.
    repete(int(largura - valor.size()), QLatin1Char('0'));
    linha_.append(valor);
    return *this;
}

LinhaAlterdata& LinhaAlterdata::numero(qint64 valor, int largura, const QString& campo)
{
    // Must precede the unsigned conversion below, which would turn -1 into a 20-digit number.
    if (valor < 0)
        recusa(QStringLiteral("valor negativo"), campo, posicao());
    // Enough for the largest qint64, which has 19 digits.
    char digitos[20];
    char* const fim = digitos + sizeof digitos;
    const char* inicio = EscreveDigitos(quint64(valor), fim);
    const int n = int(fim - inicio);
    if (n > largura)
        recusa(QStringLiteral("valor longo demais"), campo, posicao());
    repete(largura - n, QLatin1Char('0'));
    linha_.append(QLatin1String(inicio, n));
    return *this;
}

LinhaAlterdata& LinhaAlterdata::taxa(double aliquota, int largura, const QString& campo)
{
    return numero(centavosDe(Currency::fromDouble(aliquota)), largura, campo);
}

LinhaAlterdata& LinhaAlterdata::data(const QDate& d)
{
    if (!d.isValid())
        return brancos(6);
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    // The second modulo keeps the year within 0 to 99 even when negative: 2024 gives 24, -1 gives
    // 99.
    ano = ((ano % 100) + 100) % 100;
    const char ddmmyy[6] = {char('0' + dia / 10), char('0' + dia % 10), char('0' + mes / 10),
                            char('0' + mes % 10), char('0' + ano / 10), char('0' + ano % 10)};
    linha_.append(QLatin1String(ddmmyy, 6));
    return *this;
}

LinhaAlterdata& LinhaAlterdata::fixo(const QString& valor)
{
    linha_ += valor;
    return *this;
}

const QString& LinhaAlterdata::fecha(int tamanho) const
{
    // With no field name, recusa leaves the position out of the message, so the 0 is never shown.
    if (linha_.size() != tamanho)
        recusa(QStringLiteral("registro com %1 caracteres (o leiaute tem %2)").arg(linha_.size()).arg(tamanho),
               QString(), 0);
    // The reference is to the record's own buffer, valid only while this object lives.
    return linha_;
}

void LinhaAlterdata::recusa(const QString& motivo, const QString& campo, int posicao) const
{
    QString m = QStringLiteral("ALTERDATA: ") + onde_ + QStringLiteral(" — ") + motivo;
    if (!campo.isEmpty())
        m += QStringLiteral(" no campo %1 (%2, posição %3)").arg(campo, tipo_).arg(posicao);
    else
        m += QStringLiteral(" (%1)").arg(tipo_);
    throw RecusaAlterdata(m + QLatin1Char('.'));
}

qint64 LinhaAlterdata::centavosDe(Currency v)
{
    return contabil::centavos(v);
}

} // namespace nvx::fiscal_export::alterdata
