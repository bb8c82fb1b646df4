/*
 * Drives an Epson printer through bound library functions, where 1 means success for opening,
 * closing and sending. Status and information requests are not sent: WriteData notes the request
 * in pedido_ and the next ReadData answers it from the matching library query. A write of such a
 * request must therefore come before its read.
 */
#include "fiscal/printing/posprinter/tepsonusbprinter.h"

#include "fiscal/printing/posprinter/paginacodigo.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

namespace nvx::posprinter {

TEpsonUSBPrinter::TEpsonUSBPrinter()
{
    PrinterName = QStringLiteral("EPSON");
    LibName = QStringLiteral("InterfaceEpsonNF.dll");
}

TEpsonUSBPrinter::~TEpsonUSBPrinter()
{
    try {
        Shutdown();
    } catch (...) {
    }
}

void TEpsonUSBPrinter::VincularFuncoes()
{
    if (!IniciaPorta)
        FuncaoAusente(QStringLiteral("IniciaPorta"));
}

void TEpsonUSBPrinter::LiberarBiblioteca()
{
    IniciaPorta = nullptr;
    FechaPorta = nullptr;
    ComandoTX = nullptr;
    Le_Status = nullptr;
    Le_Status_Gaveta = nullptr;
    LeModelo = nullptr;
}

void TEpsonUSBPrinter::Init()
{
    TNvPosPrinterHook::Init();
    // A request left from an earlier session must not answer the first read of this one.
    pedido_ = 0;
}

void TEpsonUSBPrinter::Open(const QString& porta)
{
    if (connected_)
        return;
    TNvPosPrinterHook::Open(porta);
    if (IniciaPorta(toWindows1252(port_)) != 1) {
        const QString p = port_;
        connected_ = false;
        port_.clear();
        throw ENvPosPrinterHook(u8("Erro ao Abrir porta %1 da impressora %2").arg(p, PrinterName));
    }
}

void TEpsonUSBPrinter::Close()
{
    if (connected_ && FechaPorta() != 1)
        throw ENvPosPrinterHook(u8("Erro ao Fechar a porta %1 da impressora %2").arg(port_, PrinterName));
    TNvPosPrinterHook::Close();
}

void TEpsonUSBPrinter::WriteData(const QByteArray& dados)
{
    ExigirConectada();
    if (dados.startsWith("\x10\x04") || dados.startsWith("\x1d\x49")) {
        // The third byte says what is asked: 10 04 01 stores 1, while a two-byte request stores 0,
        // which reads back as nothing.
        pedido_ = dados.size() > 2 ? dados[2] : 0;
        return;
    }
    if (dados.startsWith("\x1c\x62")) {
        pedido_ = 'b';
        return;
    }
    if (ComandoTX(dados) != 1)
        throw ENvPosPrinterHook(u8("Erro ao Enviar Dados para porta %1 da impressora %2").arg(port_, PrinterName));
}

QByteArray TEpsonUSBPrinter::ReadData(int, int)
{
    ExigirConectada();
    const char pedido = pedido_;
    // Cleared before answering, so one request gives one answer and a second read returns empty.
    pedido_ = 0;
    if (pedido == 0)
        return {};
    // A query that is not bound gives an empty answer instead of a call on an empty function,
    // which would throw.
    if (pedido == 'b')
        return Le_Status_Gaveta ? QByteArray(1, char(Le_Status_Gaveta())) : QByteArray();
    // Requests 1 to 4 return the status as a single byte; other non-zero values fall through to
    // the model text.
    if (pedido >= 1 && pedido <= 4)
        return Le_Status ? QByteArray(1, char(Le_Status())) : QByteArray();
    return LeModelo ? LeModelo() : QByteArray();
}

} // namespace nvx::posprinter
