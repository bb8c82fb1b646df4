#pragma once
// One fixed-width record of the ALTERDATA file, built position by position. Texts are
// cut to their width; a value whose meaning would change if cut (a number, a code, a
// negative amount) refuses the record, naming the document, the field and its place.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace nvx::fiscal_export::alterdata {

// The run cannot go on: the writer stops with this message and no file is kept.
class RecusaAlterdata : public std::runtime_error {
public:
    explicit RecusaAlterdata(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

class LinhaAlterdata {
public:
    // `tipo` is the record type ("001"), written first; `onde` names the document in a
    // refusal ("NF 001234 série 1").
    LinhaAlterdata(const QString& tipo, const QString& onde);

    // The text left-aligned and cut to the width, padded with blanks.
    LinhaAlterdata& texto(const QString& valor, int largura);
    // A value that must not be cut, left-aligned with blanks (a number, a document).
    LinhaAlterdata& esquerda(const QString& valor, int largura, const QString& campo);
    // A value right-aligned with zeros; longer than the width refuses the record.
    LinhaAlterdata& zeros(const QString& valor, int largura, const QString& campo);
    // A whole number right-aligned with zeros; negative or too wide refuses it.
    LinhaAlterdata& numero(qint64 valor, int largura, const QString& campo);
    // The amount in cents in 14 digits.
    LinhaAlterdata& valor(Currency v, const QString& campo) { return numero(centavosDe(v), 14, campo); }
    // A rate × 100 in `largura` digits (18 % in 6 is 001800).
    LinhaAlterdata& taxa(double aliquota, int largura, const QString& campo);
    // "ddmmyy"; blanks for no date.
    LinhaAlterdata& data(const QDate& d);
    // Characters written as they are.
    LinhaAlterdata& fixo(const QString& valor);
    LinhaAlterdata& brancos(int n) { return repete(n, QLatin1Char(' ')); }
    LinhaAlterdata& zeros(int n) { return repete(n, QLatin1Char('0')); }

    int posicao() const { return int(linha_.size()) + 1; }
    // The record, refused unless it has exactly `tamanho` characters.
    const QString& fecha(int tamanho) const;
    [[noreturn]] void recusa(const QString& motivo, const QString& campo, int posicao) const;

    static qint64 centavosDe(Currency v);

private:
    // `n` copies of the character, written straight into the record.
    LinhaAlterdata& repete(int n, QChar c)
    {
        linha_.resize(linha_.size() + n, c);
        return *this;
    }

    QString tipo_;
    QString onde_;
    QString linha_;
};

} // namespace nvx::fiscal_export::alterdata
