/*
 * Each override returns bytes for the caller to send and writes nothing to the port itself.
 */
#pragma once
// The Bematech ESC/POS dialect.
#include "fiscal/printing/posprinter/tnvposprinterclass.h"

namespace nvx::posprinter {

class TNvEscBematech : public TNvPosPrinterClass {
public:
    explicit TNvEscBematech(TNvPosPrinter& posPrinter);
    QByteArray ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo) override;
    QByteArray ComandoQrCode(const QByteArray& codigo) override;
    QByteArray ComandoPaginaCodigo(TNvPosPaginaCodigo pagina) override;
    QByteArray ComandoGaveta(int numGaveta) override;
    QByteArray ComandoInicializa() override;
    // Takes raster data but returns it in column mode, so callers need not know which form the
    // dialect prints.
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura) override;
    QByteArray ComandoLogo() override;
};

} // namespace nvx::posprinter
