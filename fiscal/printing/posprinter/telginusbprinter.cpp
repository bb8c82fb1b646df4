/*
 * Drives an Elgin printer through function objects that must be bound before initialising. Init
 * creates the printer object, Open opens the port, and reads and writes both pass through one
 * direct I/O function. The library calls checked here report success with 0, and other results
 * become exceptions carrying the port or the error code.
 */
#include "fiscal/printing/posprinter/telginusbprinter.h"

#include "platform/base/utf8.h"

namespace nvx::posprinter {

TElginUSBPrinter::TElginUSBPrinter()
{
    PrinterName = QStringLiteral("ELGIN");
    LibName = QStringLiteral("HprtPrinter.dll");
}

TElginUSBPrinter::~TElginUSBPrinter()
{
    // An exception leaving a destructor would end the program, so a failing shutdown is swallowed.
    try {
        TElginUSBPrinter::Shutdown();
    } catch (...) {
    }
}

void TElginUSBPrinter::VincularFuncoes()
{
    if (!PrtPrinterCreatorW)
        FuncaoAusente(QStringLiteral("PrtPrinterCreatorW"));
}

void TElginUSBPrinter::LiberarBiblioteca()
{
    // Emptied functions make a later VincularFuncoes report the missing one.
    PrtPrinterCreatorW = nullptr;
    PrtPortOpenW = nullptr;
    PrtPortClose = nullptr;
    PrtDirectIO = nullptr;
}

void TElginUSBPrinter::Init()
{
    TNvPosPrinterHook::Init();
    const int r = PrtPrinterCreatorW(QStringLiteral("i7"));
    if (r != 0) {
        initialized_ = false;
        throw ENvPosPrinterHook(u8("Erro ao criar instância do Objeto da impressora ELGIN: %1").arg(r));
    }
    // Set only once the creator has succeeded, since Initialized() answers from this flag.
    handle_ = true;
}

void TElginUSBPrinter::Shutdown()
{
    TNvPosPrinterHook::Shutdown();
    handle_ = false;
}

void TElginUSBPrinter::Open(const QString& porta)
{
    if (connected_)
        return;
    TNvPosPrinterHook::Open(porta);
    if (PrtPortOpenW(port_) != 0) {
        // The name is copied first because the message needs it after port_ is cleared.
        const QString p = port_;
        connected_ = false;
        port_.clear();
        throw ENvPosPrinterHook(u8("Erro ao Abrir porta %1 da impressora %2").arg(p, PrinterName));
    }
}

void TElginUSBPrinter::Close()
{
    if (connected_ && PrtPortClose() != 0)
        throw ENvPosPrinterHook(u8("Erro ao Fechar a porta %1 da impressora %2").arg(port_, PrinterName));
    TNvPosPrinterHook::Close();
}

void TElginUSBPrinter::WriteData(const QByteArray& dados)
{
    ExigirConectada();
    PrtDirectIO(dados, nullptr, 0);
}

QByteArray TElginUSBPrinter::ReadData(int, int)
{
    ExigirConectada();
    QByteArray lido;
    // An empty write makes this a pure read of up to 1024 bytes; the requested quantity and
    // timeout are not used.
    PrtDirectIO(QByteArray(), &lido, 1024);
    return lido;
}

} // namespace nvx::posprinter
