#pragma once
// The hook of Elgin USB receipt printers over the maker's library "HprtPrinter.dll".
// The library is a Windows file: nothing binds it here, so initialising fails with
// the missing-function message; a test may bind the functions itself.
#include "fiscal/printing/posprinter/tnvposprinterhook.h"

namespace nvx::posprinter {

class TElginUSBPrinter : public TNvPosPrinterHook {
public:
    TElginUSBPrinter();
    ~TElginUSBPrinter() override;
    QString ClassName() const override { return QStringLiteral("TElginUSBPrinter"); }
    static bool CanInitilize() { return false; }
    static QString Brand() { return QStringLiteral("ELGIN"); }

    bool Initialized() const override { return handle_; }
    void Init() override;
    void Shutdown() override;
    void Open(const QString& porta) override;
    void Close() override;
    void WriteData(const QByteArray& dados) override;
    QByteArray ReadData(int quantidade, int timeoutMs) override;

protected:
    void VincularFuncoes() override;
    void LiberarBiblioteca() override;

    // The library's functions once bound.
    std::function<int(const QString& modelo)> PrtPrinterCreatorW;
    std::function<int(const QString& porta)> PrtPortOpenW;
    std::function<int()> PrtPortClose;
    std::function<int(const QByteArray& escrever, QByteArray* lido, int tamanhoLeitura)> PrtDirectIO;

private:
    bool handle_ = false;
};

} // namespace nvx::posprinter
