#pragma once
// What the CNAB 400 writers share: the record builder and the field rules.
#include "boleto/legacy/tcbtipos.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace nvx::cobranca {

class TcbCobranca;
class TcbEndereco;
class TcbTitulo;

// One record built field by field as bytes. Every text goes through
// FormatarCampo, so only ASCII reaches the record.
class RegistroCnab400 {
public:
    // Left aligned (the text, then the fill) and right aligned (the fill, then
    // the end of the text).
    RegistroCnab400& L(const QString& texto, int largura, char preenchimento = ' ');
    RegistroCnab400& R(const QString& texto, int largura, char preenchimento = '0');
    RegistroCnab400& R(qint64 numero, int largura) { return R(QString::number(numero), largura); }
    // A value written unchanged (a literal or a field already formatted).
    RegistroCnab400& fixo(const QByteArray& valor);
    RegistroCnab400& brancos(int n) { return fixo(QByteArray(n, ' ')); }
    RegistroCnab400& zeros(int n) { return fixo(QByteArray(n, '0')); }
    // ddmmyy; six zeros for no date.
    RegistroCnab400& data(const QDate& data);
    // The record number of positions 395-400.
    RegistroCnab400& sequencia(int numero) { return R(numero, 6); }

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The value in cents (or hundredths of a percentage), halves to even.
qint64 Centavos(Currency valor);
// The cents zero-filled to `largura` digits; a negative value or one that needs
// more digits is refused naming the title (`campo` says which value).
QByteArray Dinheiro(Currency valor, int largura, const QString& campo, const TcbTitulo& titulo);
// The same for a sum of the trailer.
QByteArray SomaDinheiro(qint64 centavos, int largura);
// Adds the title's cents to a running total, refusing an overflow.
void Acumular(qint64& total, qint64 centavos);

// Days of a date counted from 30 December 1899, 0 for no date, so that a title
// without a date compares as the original component compared it.
int DiaSerial(const QDate& data);
// A number of protest days in two digits; 100 or more is refused naming the title.
QByteArray DiasProtesto(int dias, const TcbTitulo& titulo);

// Refuses a title: "<motivo> em remessa - Nosso número: <n> / Seu número: <n>".
[[noreturn]] void RecusarTitulo(const QString& motivo, const TcbTitulo& titulo);
// The occurrence refusal ("Ocorrência inválida") and the kind-of-document one.
[[noreturn]] void RecusarOcorrencia(const TcbTitulo& titulo);
[[noreturn]] void RecusarEspecie(const TcbTitulo& titulo);

// Refuses a title whose bank code, formatted to three digits, is not `codigo`.
void ConferirBanco(const TcbTitulo& titulo, const char* codigo, const QString& nomeBanco);
// Refuses a layout other than CNAB 400.
void ConferirLayoutCnab400(const TcbCobranca& cobranca);

// "01", "02" or "03".
QByteArray CodigoInscricao(TTipoInscricao tipo);
// "A" or "N".
QByteArray CodigoAceite(TAceiteDocumento aceite);
// Rua, Numero and Complemento joined with single blanks.
QString RuaNumeroComplemento(const TcbEndereco& endereco);
// The instruction lines, each followed by a line break, as one text.
QString TextoInstrucoes(const TcbTitulo& titulo);

} // namespace nvx::cobranca
