/*
 * Holds what the label languages share: unit conversion, the order of the start and end blocks,
 * and defaults for each command. Setting commands answer empty by default and junta leaves them
 * out, so a language overrides just those it has. Field and image commands raise ENvETQ instead,
 * because leaving one out would print an incomplete label without notice. The range checks run
 * when a block is built, not when a setting is assigned.
 */
#include "shipping/labels/tnvetqclass.h"
#include "platform/base/utf8.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/textoetiqueta.h"
#include <cstdint>

namespace nvx::labels {

namespace {

// A unit as a fraction of an inch: numerator and denominator.
struct Fracao {
    // Kept as integers so that conversion stays exact until the final rounding; 64 bits leave room
    // for the products in ConverterMedida.
    std::int64_t num;
    std::int64_t den;
};

int pontosPorPolegada(TNvETQDPI dpi)
{
    switch (dpi) {
    case dpi300: return 300;
    case dpi600: return 600;
    default: return 203;
    }
}

Fracao emPolegadas(TNvETQUnidade unidade, TNvETQDPI dpi)
{
    switch (unidade) {
    case etqMilimetros: return {10, 254};
    case etqPolegadas: return {1, 1};
    case etqDots: return {1, pontosPorPolegada(dpi)};
    // Covers tenths of a millimetre: an inch is 25.4 mm, hence 254 tenths.
    default: return {1, 254};
    }
}

// n / d rounded to the nearest integer, halves to even (d > 0).
std::int64_t arredondaPar(std::int64_t n, std::int64_t d)
{
    std::int64_t q = n / d;
    std::int64_t r = n % d;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..d-1 and the
    // quotient lowered to match. For -127 / 254 this gives q = -1 and r = 127, an exact half, and
    // the odd q then goes up to 0.
    if (r < 0) {
        r += d;
        --q;
    }
    // An exact half goes up only from an odd quotient: 127 / 254 stays at 0, while 381 / 254 goes
    // from 1 to 2.
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        ++q;
    return q;
}

} // namespace

TNvETQClass::TNvETQClass(const TNvETQ* owner)
    : ModeloStr(u8("Não Definida"))
{
    if (!owner)
        throw ENvETQ(u8("Essa Classe deve ser instanciada por TNvETQ"));
}

int TNvETQClass::ConverterMedida(TNvETQUnidade alvo, int valor) const
{
    if (alvo == Unidade)
        return valor;
    const Fracao de = emPolegadas(Unidade, DPI);
    const Fracao para = emPolegadas(alvo, DPI);
    // Multiplies by the source fraction and divides by the target one, rounding once. For 475
    // tenths to dots at 203 dpi this is 475 * 203 / 254 = 379.6, so 380.
    return int(arredondaPar(std::int64_t(valor) * de.num * para.den, de.den * para.num));
}

QByteArray TNvETQClass::ComandoAbertura() { return {}; }
QByteArray TNvETQClass::ComandoBackFeed() { return {}; }
QByteArray TNvETQClass::ComandoSistemaMedida() { return {}; }
QByteArray TNvETQClass::ComandoTemperatura() { return {}; }
QByteArray TNvETQClass::ComandoPaginaDeCodigo() { return {}; }
QByteArray TNvETQClass::ComandoTamanhoPixel() { return {}; }
QByteArray TNvETQClass::ComandoOrigemCoordenadas() { return {}; }
QByteArray TNvETQClass::ComandoVelocidade() { return {}; }
QByteArray TNvETQClass::ComandoLimparMemoria() { return {}; }
QByteArray TNvETQClass::ComandoImprimir() { return {}; }
QByteArray TNvETQClass::ComandoAvancarEtiqueta(int) { return {}; }

QByteArray TNvETQClass::TratarComandoAntesDeEnviar(const QByteArray& comando)
{
    return NormalizaQuebras(comando, '\n');
}

QByteArray TNvETQClass::ComandoCopias(int copias)
{
    // The base has only the check to offer and answers empty; an override calls it for the
    // exception and then builds its own command.
    if (copias < 1 || copias > LimiteCopias)
        throw ENvETQ(u8("NumCopias deve ser de 1 a ") + QString::number(LimiteCopias));
    return {};
}

QByteArray TNvETQClass::junta(std::initializer_list<QByteArray> comandos)
{
    QByteArray s;
    for (const QByteArray& c : comandos) {
        // Skipping empty commands also keeps a separator from appearing at the start or doubled in
        // the middle.
        if (c.isEmpty())
            continue;
        if (!s.isEmpty())
            s += "\r\n";
        s += c;
    }
    return s;
}

QByteArray TNvETQClass::ComandosIniciarEtiqueta()
{
    // The order is part of the result: clearing comes ahead of temperature, origin and speed, and
    // all of them precede the fields.
    return junta({ComandoBackFeed(), ComandoAbertura(), ComandoSistemaMedida(),
                  LimparMemoria ? ComandoLimparMemoria() : QByteArray(), ComandoTemperatura(),
                  ComandoTamanhoPixel(), ComandoOrigemCoordenadas(), ComandoVelocidade(),
                  PaginaDeCodigo != pceNone ? ComandoPaginaDeCodigo() : QByteArray()});
}

QByteArray TNvETQClass::ComandosFinalizarEtiqueta(int copias, int avanco)
{
    // Zero or less means no feed was given for this job, so the writer's own Avanco applies. Zero
    // or negative copies likewise become 1, which leaves only the upper limit for ComandoCopias to
    // refuse on this path.
    if (avanco <= 0)
        avanco = Avanco;
    if (copias <= 0)
        copias = 1;
    return junta({ComandoCopias(copias), ComandoImprimir(), ComandoAvancarEtiqueta(avanco)});
}

ENvETQ TNvETQClass::naoImplementado(const char* metodo) const
{
    // Returned rather than thrown, so each caller has a visible throw and needs no return value
    // after it.
    return ENvETQ(u8("Metodo: ") + QLatin1String(metodo) + u8(" não implementada em: ") + ModeloStr);
}

QByteArray TNvETQClass::ComandoImprimirTexto(TNvETQOrientacao, const QString&, int, int, int, int,
                                             const QByteArray&, int, bool)
{
    throw naoImplementado("ComandoImprimirTexto");
}

QByteArray TNvETQClass::ComandoImprimirBarras(TNvETQOrientacao, const QString&, int, int, int, int,
                                              const QByteArray&, int, TNvETQBarraExibeCodigo)
{
    throw naoImplementado("ComandoImprimirBarras");
}

QByteArray TNvETQClass::ComandoImprimirImagem(int, int, int, const QString&)
{
    throw naoImplementado("ComandoImprimirImagem");
}

QByteArray TNvETQClass::ComandoCarregarImagem(QIODevice&, const QString&, bool, const QString&)
{
    throw naoImplementado("ComandoCarregarImagem");
}

} // namespace nvx::labels
