#pragma once
// The hook of Epson USB receipt printers over the maker's library
// "InterfaceEpsonNF.dll". The library is a Windows file: nothing binds it here, so
// initialising fails with the missing-function message; a test may bind the
// functions itself. Status and information requests are answered by the library's
// queries, never sent to the printer.
#include "fiscal/printing/posprinter/tnvposprinterhook.h"

namespace nvx::posprinter {

class TEpsonUSBPrinter : public TNvPosPrinterHook {
public:
    TEpsonUSBPrinter();
    ~TEpsonUSBPrinter() override;
    QString ClassName() const override { return QStringLiteral("TEpsonUSBPrinter"); }
    static bool CanInitilize() { return false; }
    static QString Brand() { return QStringLiteral("EPSON"); }

    void Init() override;
    void Open(const QString& porta) override;
    void Close() override;
    void WriteData(const QByteArray& dados) override;
    QByteArray ReadData(int quantidade, int timeoutMs) override;

protected:
    void VincularFuncoes() override;
    void LiberarBiblioteca() override;

    std::function<int(const QByteArray& porta)> IniciaPorta;
    std::function<int()> FechaPorta;
    std::function<int(const QByteArray& dados)> ComandoTX;
    std::function<int()> Le_Status;
    std::function<int()> Le_Status_Gaveta;
    std::function<QByteArray()> LeModelo;

private:
    char pedido_ = 0; // the pending status or information request
};

} // namespace nvx::posprinter
