/*
 * Turns fields and settings into EPL2 command lines. Positions and barcode heights pass through
 * pontos, which converts them from the writer's unit to dots, while bar widths and multipliers go
 * out as given. Values are checked before a command is returned, and a refusal raises ENvETQ, on
 * which the engine drops the whole label. Image commands are not overridden here, so the base
 * refuses them.
 */
#include "shipping/labels/tnvetqepl2.h"
#include "platform/base/utf8.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/textoetiqueta.h"
#include <QStringList>

namespace nvx::labels {

namespace {

// An orientation other than these three prints unrotated.
QByteArray rotacaoEpl2(TNvETQOrientacao o)
{
    switch (o) {
    case or270: return "3";
    case or180: return "2";
    case or90: return "1";
    default: return "0";
    }
}

QByteArray multiplicadorEpl2(int m)
{
    if (m < 1 || m > 24)
        throw ENvETQ(u8("Multiplicador deve ser de 1 a 24"));
    return QByteArray::number(m);
}

// The barcode types whose narrow bar is limited to 2..4 ("2G": 3..4); the bare
// "E" counts as one of them.
void checaBarraFina(const QString& tipo, int fina)
{
    static const QStringList restritos = QStringLiteral("E;E80;E82;E85;E30;E32;E35;UA0;UA2;UA5;UE0;UE2;UE5;2G")
                                             .split(QLatin1Char(';'));
    int minimo = 1;
    int maximo = 10;
    // The match is exact and case-sensitive; a type not in the list gets the wider range of 1 to
    // 10. A narrow bar of 2 passes for "E30" but is refused for "2G".
    if (restritos.contains(tipo)) {
        minimo = tipo == QLatin1String("2G") ? 3 : 2;
        maximo = 4;
    }
    if (fina < minimo || fina > maximo)
        throw ENvETQ(u8("Barra Fina para o Cod.Barras %1 deve ser de %2 a %3").arg(tipo).arg(minimo).arg(maximo));
}

} // namespace

TNvETQEpl2::TNvETQEpl2(const TNvETQ* owner)
    : TNvETQClass(owner)
{
    ModeloStr = QStringLiteral("EPL2");
    LimiteCopias = 65535;
    // Holds for a writer used as constructed; setModelo replaces it with the previous writer's
    // unit.
    Unidade = etqDots;
}

QByteArray TNvETQEpl2::pontos(int valor) const
{
    // With Unidade in dots the value passes unchanged; in tenths of a millimetre at 203 dpi, 100
    // becomes 80.
    return QByteArray::number(ConverterMedida(etqDots, valor));
}

QByteArray TNvETQEpl2::ComandoAbertura() { return "R0,0"; }

QByteArray TNvETQEpl2::ComandoBackFeed()
{
    switch (BackFeed) {
    case bfOn: return "JF";
    case bfOff: return "JB";
    default: return {};
    }
}

QByteArray TNvETQEpl2::ComandoTemperatura()
{
    // Temperatura is a plain field carried over between models, so an unsuitable value is first
    // noticed here, when the start block is built.
    if (Temperatura < 0 || Temperatura > 15)
        throw ENvETQ(u8("Temperatura deve ser de 0 a 15"));
    return "D" + QByteArray::number(Temperatura);
}

// Every origin except ogTop, including the default ogNone, gives ZB.
QByteArray TNvETQEpl2::ComandoOrigemCoordenadas() { return Origem == ogTop ? "ZT" : "ZB"; }

QByteArray TNvETQEpl2::ComandoVelocidade()
{
    // A negative speed, the default, sends no command and so leaves the printer's own setting
    // alone.
    if (Velocidade < 0)
        return {};
    if (Velocidade > 6)
        throw ENvETQ(u8("Velocidade deve ser de 0 a 6"));
    return "S" + QByteArray::number(Velocidade);
}

QByteArray TNvETQEpl2::ComandoLimparMemoria() { return "N"; }

QByteArray TNvETQEpl2::ComandoCopias(int copias)
{
    // Called only for its range check against LimiteCopias, 65535 for this writer; the empty
    // answer is dropped.
    TNvETQClass::ComandoCopias(copias);
    // P also starts the printing, so ComandoImprimir keeps its empty base answer.
    return "P" + QByteArray::number(copias);
}

QByteArray TNvETQEpl2::ComandoImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                                            int multiplicadorV, int vertical, int horizontal,
                                            const QByteArray& texto, int, bool imprimirReverso)
{
    // Only the first character of the font counts; an empty font or "0" selects font 3.
    QChar f = fonte.isEmpty() ? QLatin1Char('3') : fonte.at(0);
    if (f < QLatin1Char('0') || f > QLatin1Char('5'))
        throw ENvETQ(u8("Fonte deve ser de \"0\" a \"5\""));
    if (f == QLatin1Char('0'))
        f = QLatin1Char('3');
    // Font 5 gets its text in upper case; the other fonts keep the case given.
    const QByteArray dados = f == QLatin1Char('5') ? texto.toUpper() : texto;
    // Horizontal goes first, the reverse of the parameter order. In tenths of a millimetre at 203
    // dpi, font 2 at vertical 475 and horizontal 100, unrotated with multipliers of 1, gives
    // A80,380,0,2,1,1,N, and then the quoted text.
    return "A" + pontos(horizontal) + ',' + pontos(vertical) + ',' + rotacaoEpl2(orientacao) + ','
           + char(f.unicode()) + ',' + multiplicadorEpl2(multiplicadorH) + ',' + multiplicadorEpl2(multiplicadorV) + ','
           + (imprimirReverso ? 'R' : 'N') + ',' + AspasEpl2(dados);
}

QByteArray TNvETQEpl2::ComandoImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras,
                                             int larguraBarraLarga, int larguraBarraFina, int vertical,
                                             int horizontal, const QByteArray& dados, int alturaCodBarras,
                                             TNvETQBarraExibeCodigo exibeCodigo)
{
    checaBarraFina(tipoBarras, larguraBarraFina);
    if (larguraBarraFina < 1 || larguraBarraFina > 10)
        throw ENvETQ(u8("Barra Fina deve ser de 1 a 10"));
    if (larguraBarraLarga < 2 || larguraBarraLarga > 30)
        throw ENvETQ(u8("Barra Larga deve ser de 2 a 30"));
    // Equal widths pass, so 3 and 3 is accepted while a wide bar of 2 with a narrow bar of 3 is
    // refused.
    if (larguraBarraLarga < larguraBarraFina)
        throw ENvETQ(u8("Barra Fina deve ser inferior ou Igual a Barra Larga"));
    // The narrow width precedes the wide one here, again the reverse of the parameters. Only
    // becSIM prints the readable code; becPadrao counts as no.
    return "B" + pontos(horizontal) + ',' + pontos(vertical) + ',' + rotacaoEpl2(orientacao) + ','
           + tipoBarras.toLatin1() + ',' + QByteArray::number(larguraBarraFina) + ','
           + QByteArray::number(larguraBarraLarga) + ',' + pontos(alturaCodBarras) + ','
           + (exibeCodigo == becSIM ? 'B' : 'N') + ',' + AspasEpl2(dados);
}

} // namespace nvx::labels
