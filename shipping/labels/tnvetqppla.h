#pragma once
// The PPLA writer: the commands of the Argox label printers, in tenths of a millimetre.
#include "shipping/labels/tnvetqclass.h"

namespace nvx::imagem {
struct Raster;
}

namespace nvx::labels {

class TNvETQPpla : public TNvETQClass {
public:
    explicit TNvETQPpla(const TNvETQ* owner);

    // The reverse-print state last sent within this writer's life.
    bool ImprimirReverso = false;

    QByteArray ComandoAbertura() override;
    QByteArray ComandoSistemaMedida() override;
    QByteArray ComandoTemperatura() override;
    QByteArray ComandoTamanhoPixel() override;
    QByteArray ComandoVelocidade() override;
    QByteArray TratarComandoAntesDeEnviar(const QByteArray& comando) override;
    QByteArray ComandoLimparMemoria() override;
    QByteArray ComandoCopias(int copias) override;
    QByteArray ComandoImprimir() override;
    QByteArray ComandoAvancarEtiqueta(int avanco) override;
    QByteArray ComandosFinalizarEtiqueta(int copias, int avanco) override;
    QByteArray ComandoImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                                    int multiplicadorV, int vertical, int horizontal, const QByteArray& texto,
                                    int subFonte, bool imprimirReverso) override;
    QByteArray ComandoImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                                     int larguraBarraFina, int vertical, int horizontal, const QByteArray& dados,
                                     int alturaCodBarras, TNvETQBarraExibeCodigo exibeCodigo) override;
    QByteArray ComandoImprimirImagem(int multiplicadorImagem, int vertical, int horizontal,
                                     const QString& nomeImagem) override;
    // STX "IAF", the name, CR and the picture's rows: only monochrome BMP pictures.
    QByteArray ComandoCarregarImagem(QIODevice& stream, const QString& nomeImagem, bool flipped,
                                     const QString& tipo) override;

    // A monochrome BMP as PPLA image rows, bottom row first: "80", the row's byte
    // count and its bytes in upper-case hexadecimal, CR; then "FFFF" and CR. Without
    // `inverter` the bits are inverted, so that the usual palette prints black.
    static QByteArray BMP2HEX(QIODevice& stream, bool inverter);
    // The image load of raster rows (1 a printed dot) under `nomeImagem`.
    static QByteArray ComandoCarregarRaster(const QString& nomeImagem, const imagem::Raster& raster);

    // The image name as the printer keeps it: letters and digits only, the first 16, upper case.
    static QByteArray NomeImagem(const QString& nome);

private:
    // A position or height in the printer's metric unit (tenths of a millimetre).
    int emDecimos(int valor) const;
    QByteArray linhaColuna(int vertical, int horizontal) const;
};

} // namespace nvx::labels
