/*
 * Carries the fixed byte sequences that a dialect's constructor fills in and TNvPosPrinter reads
 * while translating tags and joining lines.
 */
#pragma once
// The command strings of one receipt-printer dialect.
#include <QByteArray>

namespace nvx::posprinter {

struct TNvPosComandos {
    // These start empty, so a command the dialect leaves unset adds no bytes.
    QByteArray Zera, EspacoEntreLinhas, EspacoEntreLinhasPadrao, LigaNegrito, DesligaNegrito, LigaExpandido,
        DesligaExpandido, LigaAlturaDupla, DesligaAlturaDupla, LigaSublinhado, DesligaSublinhado, LigaItalico,
        DesligaItalico, LigaCondensado, DesligaCondensado, LigaInvertido, DesligaInvertido, FonteNormal, FonteA,
        FonteB, AlinhadoEsquerda, AlinhadoDireita, AlinhadoCentro, Beep, CorteTotal, CorteParcial;
    QByteArray PuloDeLinha = "\x0a";
    QByteArray PuloDePagina = "\x0c";
    QByteArray LigaModoPagina, DesligaModoPagina, ImprimePagina;
};

} // namespace nvx::posprinter
