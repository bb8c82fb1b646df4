#pragma once
// What the CNAB 400 writers share: the record builder and the field rules.
#include "boleto/legacy/tcbtipos.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <span>

namespace nvx::cobranca {

class TcbCobranca;
class TcbPessoa;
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
    // A money field of the title in cents (halves to even), zero-filled; a
    // negative value or one that needs more digits is refused naming the title.
    RegistroCnab400& valor(Currency v, int largura, const QString& campo, const TcbTitulo& titulo);
    // Positions 109-156 as most banks have them: the occurrence code, document
    // number, due date, value, bank code, "00000", kind code, acceptance, issue date.
    RegistroCnab400& documento(const TcbTitulo& titulo, const QByteArray& ocorrencia, const QByteArray& especie);
    // Interest per day, discount date and value, IOF and rebate: positions 161-218.
    RegistroCnab400& jurosDescontos(const TcbTitulo& titulo);
    // The payer from positions 219 to 351: kind, document, name (`larguraNome`
    // characters, then `completa` up to 40), address, district, CEP, city, state.
    RegistroCnab400& sacado(const TcbPessoa& sacado, int larguraNome = 40, char completa = ' ');

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Days of a date counted from 30 December 1899, 0 for no date, so that a title
// without a date compares as the original component compared it.
int DiaSerial(const QDate& data);
// A number of protest days in two digits; 100 or more is refused naming the title.
QByteArray DiasProtesto(int dias, const TcbTitulo& titulo);

// Refuses a title: "<motivo> em remessa - Nosso número: <n> / Seu número: <n>".
[[noreturn]] void RecusarTitulo(const QString& motivo, const TcbTitulo& titulo);

// One row of a bank's code table: an enumeration value and its code.
struct CodigoBanco {
    int valor;
    const char* codigo;
};
std::optional<QByteArray> ProcurarCodigo(int valor, std::span<const CodigoBanco> tabela);
// The title's occurrence or kind-of-document code, refused when the table has none.
QByteArray CodigoOcorrencia(const TcbTitulo& titulo, std::span<const CodigoBanco> tabela);
QByteArray CodigoEspecie(const TcbTitulo& titulo, std::span<const CodigoBanco> tabela);

// What a bank's file is made of; MontarRemessa runs it over the titles.
struct LayoutRemessa {
    const char* codigoBanco;
    QString nomeBanco; // as the other-bank refusal names it
    std::function<QByteArray(const TcbCobranca&, const TcbTitulo& primeiro)> header;
    std::function<QByteArray(const TcbTitulo&, int sequencia)> detalhe;
    // From the number of titles and the sum of their values in cents.
    std::function<QByteArray(int titulos, qint64 totalCentavos)> trailer;
};
// Checks the layout, empties `linhas` and adds the header, one detail per title
// (refusing a title of another bank) and the trailer.
void MontarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas, const LayoutRemessa& layout);
// "9", 393 blanks and the record number.
QByteArray TrailerBrancos(int titulos);
// "9", a count in 6 digits, the sum in 13, 374 of `preenche` and the record number.
QByteArray TrailerSoma(int contagem, qint64 totalCentavos, char preenche, int titulos);

// "01", "02" or "03".
QByteArray CodigoInscricao(TTipoInscricao tipo);
// The instruction lines, each followed by a line break, as one text.
QString TextoInstrucoes(const TcbTitulo& titulo);

} // namespace nvx::cobranca
