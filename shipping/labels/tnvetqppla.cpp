/*
 * Builds the byte records of the PPLA label language; the methods return bytes and leave the
 * sending to their caller. Unit, heat and speed are read from the inherited settings at the moment
 * a command is built, and the range checks raise ENvETQ. Positions pass through emDecimos and
 * linhaColuna, picture rows through linhasHex. A picture is loaded under a name and later printed
 * by that name, so both sides run it through NomeImagem. The reverse-print flag is kept from one
 * text record to the next.
 */
#include "shipping/labels/tnvetqppla.h"
#include "platform/base/utf8.h"
#include "fiscal/printing/imagem/nvimage.h"
#include "shipping/labels/envetq.h"
#include <QIODevice>
#include "shipping/labels/textoetiqueta.h"

namespace nvx::labels {

namespace {

const char STX = 2;

// Pads but does not cut: zeros(7, 3) gives "007", while zeros(1234, 3) keeps four digits and would
// shift the fields after it. Range checks therefore belong before the call.
QByteArray zeros(int n, int largura)
{
    return QByteArray::number(n).rightJustified(largura, '0');
}

QByteArray rotacao(TNvETQOrientacao o)
{
    switch (o) {
    case or270: return "2";
    case or180: return "3";
    case or90: return "4";
    default: return "1";
    }
}

// Multipliers and bar widths: 0..9 as the digit, 10..24 as "A".."O".
char multiplicador(int m)
{
    if (m < 0 || m > 24)
        throw ENvETQ(u8("Informe um valor entre 0 e 24"));
    return m < 10 ? char('0' + m) : char('A' + m - 10);
}

} // namespace

TNvETQPpla::TNvETQPpla(const TNvETQ* owner)
    : TNvETQClass(owner)
{
    ModeloStr = QStringLiteral("PPLA");
    LimiteCopias = 9999;
    Unidade = etqMilimetros;
}

QByteArray TNvETQPpla::ComandoAbertura() { return QByteArray(1, STX) + 'L'; }

QByteArray TNvETQPpla::ComandoSistemaMedida()
{
    return QByteArray(1, STX) + (Unidade == etqPolegadas ? 'n' : 'm');
}

QByteArray TNvETQPpla::ComandoTemperatura()
{
    if (Temperatura < 0 || Temperatura > 20)
        throw ENvETQ(u8("Temperatura deve ser de 0 a 20"));
    // At zero no heat record is produced; 7 becomes "H07".
    if (Temperatura == 0)
        return {};
    return "H" + zeros(Temperatura, 2);
}

QByteArray TNvETQPpla::ComandoTamanhoPixel() { return "D11"; }

QByteArray TNvETQPpla::ComandoVelocidade()
{
    if (Velocidade < 1)
        return {};
    if (Velocidade > 4)
        throw ENvETQ(u8("Velocidade deve ser de 1 a 4 "));
    // Speeds 1 to 4 become "PA" to "PD". The explicit QByteArray matters, as a bare "P" plus a
    // char would be pointer arithmetic.
    return QByteArray("P") + char('A' + Velocidade - 1);
}

QByteArray TNvETQPpla::TratarComandoAntesDeEnviar(const QByteArray& comando)
{
    return NormalizaQuebras(comando, '\r');
}

QByteArray TNvETQPpla::ComandoLimparMemoria() { return QByteArray(1, STX) + 'Q'; }

QByteArray TNvETQPpla::ComandoCopias(int copias)
{
    TNvETQClass::ComandoCopias(copias);
    return "Q" + zeros(copias, 4);
}

QByteArray TNvETQPpla::ComandoImprimir() { return "E"; }

QByteArray TNvETQPpla::ComandoAvancarEtiqueta(int avanco)
{
    if (avanco < 1)
        return {};
    return QByteArray(1, STX) + 'f' + zeros(avanco, 3);
}

QByteArray TNvETQPpla::ComandosFinalizarEtiqueta(int copias, int avanco)
{
    if (avanco < 0 || avanco > 779)
        throw ENvETQ(u8("Avanço de Etiquetas deve ser de 0 a 779"));
    // The offset turns 0 to 779 into 220 to 999, so the sum still fits the three digits that
    // ComandoAvancarEtiqueta writes.
    return TNvETQClass::ComandosFinalizarEtiqueta(copias, avanco + 220);
}

// Millimetres become tenths (25 gives 250) and inches become hundredths (2 gives 200), in step
// with the system chosen by ComandoSistemaMedida; other units pass unchanged.
int TNvETQPpla::emDecimos(int valor) const
{
    switch (Unidade) {
    case etqMilimetros: return valor * 10;
    case etqPolegadas: return valor * 100;
    default: return valor;
    }
}

QByteArray TNvETQPpla::linhaColuna(int vertical, int horizontal) const
{
    const int linha = emDecimos(vertical);
    const int coluna = emDecimos(horizontal);
    // The limits apply after conversion, so in millimetres the largest position is 999. Vertical
    // 25 and horizontal 10 give "02500100".
    if (linha < 0 || linha > 9999)
        throw ENvETQ(u8("Vertical deve ser de 0 a 9999"));
    if (coluna < 0 || coluna > 9999)
        throw ENvETQ(u8("Horizontal deve ser de 0 a 9999"));
    return zeros(linha, 4) + zeros(coluna, 4);
}

QByteArray TNvETQPpla::ComandoImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                                            int multiplicadorV, int vertical, int horizontal,
                                            const QByteArray& texto, int subFonte, bool imprimirReverso)
{
    if (texto.size() > 255)
        throw ENvETQ(u8("Tamanho máximo para o texto 255 caracteres"));
    const QChar f = fonte.isEmpty() ? QLatin1Char('0') : fonte.at(0);
    if (f < QLatin1Char('0') || f > QLatin1Char('9'))
        throw ENvETQ(u8("Fonte deve ser de 0 a 9"));

    QByteArray reverso;
    // The reverse command goes out when the setting differs from the last one recorded, so the
    // result depends on earlier calls on this writer.
    if (imprimirReverso != ImprimirReverso) {
        ImprimirReverso = imprimirReverso;
        reverso = QByteArray(imprimirReverso ? "A5" : "A1") + "\r\n";
    }

    QByteArray sub = "000";
    // The subfont applies to font 9; for the others the argument is ignored and "000" is written.
    if (f == QLatin1Char('9')) {
        if (subFonte < 0 || subFonte > 999)
            throw ENvETQ(u8("Subfonte deve ser de 0 a 999"));
        sub = zeros(subFonte, 3);
    }
    QByteArray registro = rotacao(orientacao) + char(f.unicode());
    registro += multiplicador(multiplicadorH);
    registro += multiplicador(multiplicadorV);
    // Font 2 with multipliers 1 and 1, vertical 10 mm, horizontal 5 mm and the text "ABC" gives
    // "1211", "000", "01000050" and "ABC".
    return reverso + registro + sub + linhaColuna(vertical, horizontal) + texto;
}

QByteArray TNvETQPpla::ComandoImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras,
                                             int larguraBarraLarga, int larguraBarraFina, int vertical,
                                             int horizontal, const QByteArray& dados, int alturaCodBarras,
                                             TNvETQBarraExibeCodigo exibeCodigo)
{
    QChar tipo = tipoBarras.isEmpty() ? QLatin1Char('a') : tipoBarras.at(0);
    // The case of the letter carries the choice of readable code: lower case hides it, and
    // becPadrao counts as showing it. The case the caller passed is overridden.
    tipo = exibeCodigo == becNAO ? tipo.toLower() : tipo.toUpper();
    const bool valido = (tipo >= QLatin1Char('A') && tipo <= QLatin1Char('T'))
                        || (tipo >= QLatin1Char('a') && tipo <= QLatin1Char('t'));
    if (!valido)
        throw ENvETQ(u8("Tipo Cod.Barras deve ser de \"A\" a \"T\""));
    const char larga = multiplicador(larguraBarraLarga);
    const char fina = multiplicador(larguraBarraFina);
    const int altura = emDecimos(alturaCodBarras);
    if (altura < 0 || altura > 999)
        throw ENvETQ(u8("Altura Barras deve ser de 0 a 999"));
    QByteArray registro = rotacao(orientacao) + char(tipo.unicode());
    registro += larga;
    registro += fina;
    // Data beyond 255 bytes is cut without an error, unlike the text record, which refuses it.
    return registro + zeros(altura, 3) + linhaColuna(vertical, horizontal) + dados.left(255);
}

QByteArray TNvETQPpla::NomeImagem(const QString& nome)
{
    // "logo-1.bmp" becomes "LOGO1BMP". Names that differ just in dropped characters, or past the
    // sixteenth kept one, end up the same.
    QByteArray s;
    for (QChar c : nome)
        if (s.size() < 16 && c.unicode() < 128 && c.isLetterOrNumber())
            s += char(c.toUpper().unicode());
    return s;
}

QByteArray TNvETQPpla::ComandoImprimirImagem(int multiplicadorImagem, int vertical, int horizontal,
                                             const QString& nomeImagem)
{
    if (multiplicadorImagem >= 100)
        throw ENvETQ(u8("Multiplicador Imagem deve ser de 0 a 99"));
    const int m = multiplicadorImagem < 2 ? 1 : multiplicadorImagem;
    return "1Y" + zeros(m, 2) + "000" + linhaColuna(vertical, horizontal) + NomeImagem(nomeImagem);
}

namespace {

// The rows as PPLA hexadecimal lines, bottom row first, and the closing "FFFF".
QByteArray linhasHex(const imagem::Raster& r)
{
    const int b = (r.largura + 7) / 8;
    QByteArray s;
    // Running backwards puts the last stored row first. Two one-byte rows AA and 0F give "80010F",
    // "8001AA" and "FFFF", each closed by CR.
    for (int linha = r.altura - 1; linha >= 0; --linha)
        s += "80" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper()
             + r.dados.mid(qsizetype(linha) * b, b).toHex().toUpper() + '\r';
    return s + "FFFF\r";
}

// The rows of a monochrome BMP, inverted on request.
imagem::Raster rasterDoBmp(QIODevice& stream, bool inverter)
{
    try {
        return imagem::BMPMonocromaticoParaRaster(stream, inverter);
    } catch (const imagem::ENvImage& e) {
        // Translated so that callers of the label code have one exception type to catch.
        throw ENvETQ(e.message());
    }
}

} // namespace

QByteArray TNvETQPpla::BMP2HEX(QIODevice& stream, bool inverter)
{
    return linhasHex(rasterDoBmp(stream, !inverter));
}

QByteArray TNvETQPpla::ComandoCarregarRaster(const QString& nomeImagem, const imagem::Raster& raster)
{
    return QByteArray(1, STX) + "IAF" + NomeImagem(nomeImagem) + '\r' + linhasHex(raster);
}

QByteArray TNvETQPpla::ComandoCarregarImagem(QIODevice& stream, const QString& nomeImagem, bool flipped,
                                             const QString& tipo)
{
    stream.seek(0);
    QString t = tipo.startsWith(QLatin1Char('.')) ? tipo.mid(1) : tipo;
    // ".bmp", "bmp" and "logo.bmp" come out as "BMP"; an empty type counts as BMP too.
    t = t.right(3).toUpper();
    if (t.isEmpty())
        t = QStringLiteral("BMP");
    if (t != QLatin1String("BMP") || !imagem::ImagemEhBMPMonocromatico(stream, true))
        throw ENvETQ(u8("Imagem não é BMP Monocromática"));
    // `flipped` has the sense of `inverter` in BMP2HEX: false inverts the bits.
    return ComandoCarregarRaster(nomeImagem, rasterDoBmp(stream, !flipped));
}

} // namespace nvx::labels
