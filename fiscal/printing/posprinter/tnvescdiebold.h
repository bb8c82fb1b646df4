#pragma once
// The Diebold dialect: Epson commands with its own italic, barcodes, QR code and logo.
#include "fiscal/printing/posprinter/tnvescposepson.h"

namespace nvx::posprinter {

class TNvEscDiebold : public TNvEscPosEpson {
public:
    explicit TNvEscDiebold(TNvPosPrinter& posPrinter);
    QByteArray ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo) override;
    QByteArray ComandoQrCode(const QByteArray& codigo) override;
    QByteArray ComandoLogo() override;
};

} // namespace nvx::posprinter
