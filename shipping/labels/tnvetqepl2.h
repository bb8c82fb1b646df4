/*
 * Declares the writer that the engine creates for both etqPplb and etqEpl2. The engine calls it
 * through the TNvETQClass interface, and the base assembles the start and end blocks from the
 * commands overridden here.
 */
#pragma once
// The EPL2 writer: the page-mode commands of the Zebra and Bematech label printers, in dots.
#include "shipping/labels/tnvetqclass.h"

namespace nvx::labels {

class TNvETQEpl2 : public TNvETQClass {
public:
    explicit TNvETQEpl2(const TNvETQ* owner);

    QByteArray ComandoAbertura() override;
    QByteArray ComandoBackFeed() override;
    // Raises ENvETQ outside 0 to 15, as ComandoVelocidade does above 6.
    QByteArray ComandoTemperatura() override;
    QByteArray ComandoOrigemCoordenadas() override;
    QByteArray ComandoVelocidade() override;
    QByteArray ComandoLimparMemoria() override;
    QByteArray ComandoCopias(int copias) override;
    QByteArray ComandoImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                                    int multiplicadorV, int vertical, int horizontal, const QByteArray& texto,
                                    int subFonte, bool imprimirReverso) override;
    QByteArray ComandoImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                                     int larguraBarraFina, int vertical, int horizontal, const QByteArray& dados,
                                     int alturaCodBarras, TNvETQBarraExibeCodigo exibeCodigo) override;

private:
    // Converts from the current Unidade, so changing the unit or DPI affects later fields but not
    // those already queued.
    QByteArray pontos(int valor) const;
};

} // namespace nvx::labels
