#pragma once
// The Custom dialect: Epson commands with its own cut, fonts, QR code and logo, no page mode.
#include "fiscal/printing/posprinter/tnvescposepson.h"

namespace nvx::posprinter {

class TNvEscCustomPos : public TNvEscPosEpson {
public:
    explicit TNvEscCustomPos(TNvPosPrinter& posPrinter);
    QByteArray ComandoQrCode(const QByteArray& codigo) override;
    QByteArray ComandoFonte(TNvPosTipoFonte tipo, bool ligar) override;
    QByteArray ComandoConfiguraModoPagina() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura) override;
    void ValidarCodigosLogo() override;
};

} // namespace nvx::posprinter
