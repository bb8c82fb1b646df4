/*
 * Builds fixed-width records whose fields are declared by first and last position, and checks and
 * joins the finished lines. The field methods turn their value into bytes of the exact width and
 * pass them to campo, the one place that appends. Fields must therefore be written from left to
 * right without gaps. A value that does not fit raises EcbCobranca naming the title, while a
 * misplaced field raises logic_error, as the mistake is then in the layout code.
 */
#include "boleto/legacy/banks/registrofixo.h"

#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "platform/base/utf8.h"

#include <stdexcept>

namespace nvx::cobranca {

namespace {

// The text must not be longer than the width; the callers refuse or cut it beforehand.
QByteArray preenche(const QByteArray& dobrado, int largura, bool esquerda, char preenchimento)
{
    const QByteArray fill(largura - dobrado.size(), preenchimento);
    return esquerda ? dobrado + fill : fill + dobrado;
}

QByteArray dataNoFormato(const QDate& data, int largura, const char* formato)
{
    return data.isValid() ? data.toString(QLatin1String(formato)).toLatin1() : QByteArray(largura, '0');
}

} // namespace

RegistroFixo& RegistroFixo::campo(int de, int ate, const QByteArray& valor)
{
    // Positions count from 1 and include both ends. After 8 bytes the next field must start at 9,
    // and a field from 9 to 14 must bring 6 bytes.
    if (de != bytes_.size() + 1 || ate - de + 1 != valor.size())
        throw std::logic_error("campo " + std::to_string(de) + "-" + std::to_string(ate) + " fora de posição no registro de "
                               + std::to_string(bytes_.size()) + " bytes");
    bytes_ += valor;
    return *this;
}

void RegistroFixo::recusa(int de, int ate, const QString& campo, const QString& valor) const
{
    throw EcbCobranca(u8("O valor \"%1\" não cabe no campo %2 (posições %3 a %4) do título %5.")
                          .arg(valor.trimmed(), campo)
                          .arg(de)
                          .arg(ate)
                          .arg(titulo_.trimmed()));
}

void RegistroFixo::recusaTamanho(int de, int ate, const QString& campo, const QString& valor) const
{
    // The value is shown untrimmed, unlike in recusa, because its blanks count towards the length.
    throw EcbCobranca(u8("O valor \"%1\" do campo %2 (posições %3 a %4) do título %5 deve ter %6 caracteres.")
                          .arg(valor, campo)
                          .arg(de)
                          .arg(ate)
                          .arg(titulo_.trimmed())
                          .arg(ate - de + 1));
}

RegistroFixo& RegistroFixo::exato(int de, int ate, const QString& nome, const QString& valor)
{
    // The length is measured on the folded bytes, since those are what the record receives.
    const QByteArray dobrado = DobrarTexto(valor);
    if (dobrado.size() != ate - de + 1)
        recusaTamanho(de, ate, nome, valor);
    return campo(de, ate, dobrado);
}

RegistroFixo& RegistroFixo::L(int de, int ate, const QString& nome, const QString& valor, char preenchimento)
{
    const QByteArray dobrado = DobrarTexto(valor);
    if (dobrado.size() > ate - de + 1)
        recusa(de, ate, nome, valor);
    return campo(de, ate, preenche(dobrado, ate - de + 1, true, preenchimento));
}

RegistroFixo& RegistroFixo::R(int de, int ate, const QString& nome, const QString& valor, char preenchimento)
{
    const QByteArray dobrado = DobrarTexto(valor);
    if (dobrado.size() > ate - de + 1)
        recusa(de, ate, nome, valor);
    return campo(de, ate, preenche(dobrado, ate - de + 1, false, preenchimento));
}

RegistroFixo& RegistroFixo::R(int de, int ate, const QString& nome, qint64 numero)
{
    // Refused here because the zeros would go before the sign: -5 in four positions would read
    // 00-5.
    if (numero < 0)
        recusa(de, ate, nome, QString::number(numero));
    return R(de, ate, nome, QString::number(numero));
}

RegistroFixo& RegistroFixo::primeiros(int de, int ate, const QString& valor, int n, char preenchimento)
{
    const int largura = ate - de + 1;
    // An n of zero or less, or one not below the width, means the whole width. With 10 positions
    // and n = 4, four bytes are kept and six filled. Longer text is cut, where L would refuse it.
    const int corte = n > 0 && n < largura ? n : largura;
    return campo(de, ate, preenche(DobrarTexto(valor).left(corte), largura, true, preenchimento));
}

RegistroFixo& RegistroFixo::fixo(int de, int ate, const QByteArray& literal)
{
    return campo(de, ate, literal);
}

RegistroFixo& RegistroFixo::data(int de, int ate, const QDate& d)
{
    // Eight positions take a four-digit year and other widths a two-digit one, so a valid date
    // fits only 6 or 8 positions.
    return campo(de, ate, dataNoFormato(d, ate - de + 1, ate - de + 1 == 8 ? "ddMMyyyy" : "ddMMyy"));
}

RegistroFixo& RegistroFixo::dataAgencia(int de, int ate, const QDate& d)
{
    // The year comes first here, and a valid date needs exactly 8 positions.
    return campo(de, ate, dataNoFormato(d, ate - de + 1, "yyyyMMdd"));
}

RegistroFixo& RegistroFixo::centavos(int de, int ate, const QString& nome, Currency valor)
{
    const qint64 c = Centavos(valor);
    const QByteArray texto = QByteArray::number(c);
    // The refusal shows the amount with two decimals rather than the cents, so that the user can
    // recognise it.
    if (c < 0 || texto.size() > ate - de + 1)
        recusa(de, ate, nome, QString::number(valor.toDouble(), 'f', 2));
    return campo(de, ate, texto.rightJustified(ate - de + 1, '0'));
}

// Rounds to whole cents, taking an exact half to the even cent. The raw value holds 100 units per
// cent: 12350 is 123 and a half, and goes to 124; 12450 is 124 and a half, and stays at 124.
qint64 Centavos(Currency valor)
{
    const qint64 raw = valor.raw();
    qint64 centavos = raw / 100;
    const qint64 resto = raw % 100;
    // Division truncates towards zero and the remainder keeps the sign, so the sign is needed to
    // round away from zero: -12350 gives -124.
    const qint64 sinal = raw < 0 ? -1 : 1;
    const qint64 meio = resto * sinal; // 0..99
    if (meio > 50 || (meio == 50 && centavos % 2 != 0))
        centavos += sinal;
    return centavos;
}

void ConferirRegistros(const QList<QByteArray>& linhas, int largura, const QString& codigoBanco,
                       const ByteDoLeiaute& permitido)
{
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QByteArray& linha = linhas.at(i);
        if (linha.size() != largura)
            throw EcbCobranca(u8("Registro %1 do arquivo remessa do banco %2 com %3 caracteres em vez de %4")
                                  .arg(i + 1)
                                  .arg(codigoBanco)
                                  .arg(linha.size())
                                  .arg(largura));
        for (qsizetype p = 0; p < linha.size(); ++p) {
            const auto b = static_cast<unsigned char>(linha.at(p));
            // One given byte is exempt from the printable ASCII rule, and only in its own record
            // and position, both counted from 1. A record number of 0 therefore exempts nothing.
            const bool doLeiaute = i + 1 == permitido.registro && p + 1 == permitido.posicao && linha.at(p) == permitido.byte;
            if ((b < 32 || b > 126) && !doLeiaute)
                throw EcbCobranca(
                    u8("Registro %1 do arquivo remessa do banco %2 com caractere inválido na posição %3")
                        .arg(i + 1)
                        .arg(codigoBanco)
                        .arg(p + 1));
        }
    }
}

QByteArray TextoArquivo(const QList<QByteArray>& linhas)
{
    QByteArray texto;
    qsizetype total = 0;
    // The 2 is the line break, which follows the last record as well; an empty list gives an empty
    // text.
    for (const QByteArray& l : linhas)
        total += l.size() + 2;
    texto.reserve(total);
    for (const QByteArray& l : linhas)
        texto.append(l).append("\r\n");
    return texto;
}

} // namespace nvx::cobranca
