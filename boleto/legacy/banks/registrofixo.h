#pragma once
// The fixed-width record of the bank and agency files that the program writes
// itself: fields placed at the positions of the bank's layout, texts folded as
// FormatarCampo folds them, and a value that does not fit its field refused.
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace nvx::cobranca {

// A record built from position 1 on. Each field names its first and last
// position (1-based, inclusive, as the layouts give them); a field placed
// anywhere but right after the previous one is a fault of the writer
// (std::logic_error). A value longer than its field is refused with EcbCobranca
// naming the record's title and the field, never cut nor shifted, except by
// `primeiros`, the "first n characters" of the layouts.
class RegistroFixo {
public:
    // `titulo` names the title of the record in a refusal (its document number).
    explicit RegistroFixo(QString titulo = QString()) : titulo_(std::move(titulo)) {}

    // Left aligned: the folded text, then the fill.
    RegistroFixo& L(int de, int ate, const QString& campo, const QString& valor, char preenchimento = ' ');
    // Right aligned: the fill, then the folded text.
    RegistroFixo& R(int de, int ate, const QString& campo, const QString& valor, char preenchimento = '0');
    RegistroFixo& R(int de, int ate, const QString& campo, qint64 numero);
    // A setting the layout takes "as stored": the folded text must fill the
    // field exactly; shorter or longer, it is refused naming the title and the field.
    RegistroFixo& exato(int de, int ate, const QString& campo, const QString& valor);
    // The first `n` characters of the folded text (all that fit when n is 0),
    // left aligned and filled to the field.
    RegistroFixo& primeiros(int de, int ate, const QString& valor, int n = 0, char preenchimento = ' ');
    // A literal of the layout, exactly as wide as the field.
    RegistroFixo& fixo(int de, int ate, const QByteArray& literal);
    RegistroFixo& brancos(int de, int ate) { return fixo(de, ate, QByteArray(ate - de + 1, ' ')); }
    RegistroFixo& zeros(int de, int ate) { return fixo(de, ate, QByteArray(ate - de + 1, '0')); }
    // Bank dates: "ddmmyy" in 6 positions, "ddmmyyyy" in 8; zeros for no date.
    RegistroFixo& data(int de, int ate, const QDate& data);
    // Agency dates "yyyymmdd"; zeros for no date.
    RegistroFixo& dataAgencia(int de, int ate, const QDate& data);
    // An amount in cents (halves to even), zero-filled; a negative amount or one
    // that needs more digits is refused naming the title and the field.
    RegistroFixo& centavos(int de, int ate, const QString& campo, Currency valor);

    const QByteArray& bytes() const { return bytes_; }
    int tamanho() const { return int(bytes_.size()); }

private:
    RegistroFixo& campo(int de, int ate, const QByteArray& valor);
    [[noreturn]] void recusa(int de, int ate, const QString& campo, const QString& valor) const;
    [[noreturn]] void recusaTamanho(int de, int ate, const QString& campo, const QString& valor) const;

    QString titulo_;
    QByteArray bytes_;
};

// A value in cents (or hundredths of a percentage), halves to even.
qint64 Centavos(Currency valor);

// A byte outside 32-126 that one layout writes at one place: bank 756 spells
// "COBRANÇA" in its header with the Windows-1252 "Ç" (0xC7).
struct ByteDoLeiaute {
    int registro = 0; // 1-based
    int posicao = 0;  // 1-based
    char byte = 0;
};

// The last guard before a file: every record exactly `largura` bytes, each byte
// within 32-126 but the one `permitido`, if any; otherwise EcbCobranca naming
// the record and the bank.
void ConferirRegistros(const QList<QByteArray>& linhas, int largura, const QString& codigoBanco,
                       const ByteDoLeiaute& permitido = {});

// The file's bytes: every record followed by CR LF, the last one included. The
// records hold ASCII (and the one byte of a layout), written as they are: the
// file is Windows-1252.
QByteArray TextoArquivo(const QList<QByteArray>& linhas);

} // namespace nvx::cobranca
