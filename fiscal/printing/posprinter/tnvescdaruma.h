#pragma once
// The Daruma dialect: its own commands, barcodes and QR code, and the set-up
// dialogue that asks the printer its model and column count.
#include "fiscal/printing/posprinter/tnvposprinterclass.h"

namespace nvx::posprinter {

class TNvEscDaruma : public TNvPosPrinterClass {
public:
    explicit TNvEscDaruma(TNvPosPrinter& posPrinter);

    QByteArray ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo) override;
    QByteArray ComandoQrCode(const QByteArray& codigo) override;
    QByteArray ComandoGaveta(int numGaveta) override;
    QByteArray ComandoInicializa() override;
    QByteArray ComandoLogo() override;
    void Configurar() override;

    struct Info {
        QByteArray firmware, modelo, configuracao;
    };
    // The printer's answers to its three queries.
    Info LerInfo();
    bool Configurada() const { return configurada_; }

private:
    static QByteArray comandoConfiguracao(char modo);
    QByteArray consulta(const QByteArray& comando);

    bool configurada_ = false;
};

} // namespace nvx::posprinter
