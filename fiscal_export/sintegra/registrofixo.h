#pragma once
// One fixed-width record of the Sintegra file, built field by field: texts cut to
// their width, numbers that must fit their digits, exact money in cents.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace nvx::fiscal_export::sintegra {

// A record the layout cannot hold (a number wider than its field, a negative
// amount where the layout has no sign, a record of another length): the writer stops
// with this message and no file is kept.
class RecusaSintegra : public std::runtime_error {
public:
    explicit RecusaSintegra(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// An amount or quantity as stored: exact to the ten-thousandth, zero for null.
Currency moedaDe(const QVariant& valor);
// The amount in whole cents: truncated ("T" fields) or rounded half away from zero ("F").
qint64 centavosTruncados(Currency valor);
qint64 centavosArredondados(Currency valor);
// A quantity in thousandths, truncated or rounded likewise.
qint64 milesimosTruncados(Currency quantidade);
qint64 milesimosArredondados(Currency quantidade);
// The product of an amount and a quantity (or two amounts), exact to the
// ten-thousandth, halves away from zero.
Currency produto(Currency a, Currency b);
// A percentage of an amount in whole cents, rounded: `centesimos` is the rate in
// hundredths of a percent (1800 is 18 %).
qint64 centavosDoPercentual(Currency valor, qint64 centesimos);
// A rate in hundredths of a percent (18 gives 1800, 7.5 gives 750), truncated.
qint64 centesimosDaAliquota(double aliquota);

class RegistroFixo {
public:
    static constexpr int kTamanho = 126;

    // `tipo` is the record type written first ("50", "60M"); `onde` names the record
    // in a refusal ("da NF 001234").
    RegistroFixo(const QString& tipo, const QString& onde);

    // The text trimmed, cut to the width and right-padded with blanks.
    RegistroFixo& texto(const QString& valor, int largura);
    // Characters written as they are (blanks, fixed codes).
    RegistroFixo& fixo(const QString& valor);
    RegistroFixo& brancos(int largura) { return fixo(QString(largura, QLatin1Char(' '))); }
    RegistroFixo& zeros(int largura) { return fixo(QString(largura, QLatin1Char('0'))); }
    // Digits left-padded with "0"; more digits than the width refuse the record.
    RegistroFixo& digitos(const QString& valor, int largura, const QString& campo);
    // A whole number of at most `largura` digits; a negative one refuses the record.
    RegistroFixo& numero(qint64 valor, int largura, const QString& campo);
    // "yyyymmdd"; blanks for no date.
    RegistroFixo& data(const QDate& valor);

    int tamanho() const { return linha_.size(); }
    // The finished record; refused unless it has exactly 126 characters, with `mensagem`
    // (the layout's length message) when given.
    QString fecha(const QString& mensagem = QString()) const;
    // The refusal of this record for a field.
    [[noreturn]] void recusa(const QString& motivo) const;

private:
    QString tipo_;
    QString onde_;
    QString linha_;
};

} // namespace nvx::fiscal_export::sintegra
