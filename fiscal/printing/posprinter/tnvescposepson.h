#pragma once
// The Epson ESC/POS dialect, base of the Diebold, Custom and GPrinter dialects.
#include "fiscal/printing/posprinter/tnvposprinterclass.h"

namespace nvx::posprinter {

class TNvEscPosEpson : public TNvPosPrinterClass {
public:
    explicit TNvEscPosEpson(TNvPosPrinter& posPrinter);

    QByteArray ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo) override;
    QByteArray ComandoQrCode(const QByteArray& codigo) override;
    QByteArray ComandoPaginaCodigo(TNvPosPaginaCodigo pagina) override;
    QByteArray ComandoGaveta(int numGaveta) override;
    QByteArray ComandoFonte(TNvPosTipoFonte tipo, bool ligar) override;
    QByteArray ComandoConfiguraModoPagina() override;
    QByteArray ComandoPosicionaModoPagina(int x, int y) override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura) override;
    QByteArray ComandoLogo() override;
    // Throws EPosPrinterException for key codes the stored-logo command refuses.
    virtual void ValidarCodigosLogo();

protected:
    // ESC ! n with the font state after the change; `bitItalico` 0 leaves italic
    // to its own command.
    QByteArray FonteModoImpressao(TNvPosTipoFonte tipo, bool ligar, int bitItalico);
};

} // namespace nvx::posprinter
