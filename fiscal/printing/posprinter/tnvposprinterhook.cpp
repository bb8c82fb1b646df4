/*
 * Keeps the life cycle shared by the vendor hooks and the list from which a hook is picked by
 * brand. Init binds the library, Open then marks the connection, and reading or writing demands
 * that connection; Shutdown undoes both. The base moves no data itself, so derived hooks supply
 * the real transfer.
 */
#include "fiscal/printing/posprinter/tnvposprinterhook.h"

#include "fiscal/printing/posprinter/telginusbprinter.h"
#include "fiscal/printing/posprinter/tepsonusbprinter.h"
#include "platform/base/utf8.h"

#include <QList>

namespace nvx::posprinter {

TNvPosPrinterHook::~TNvPosPrinterHook() = default;

void TNvPosPrinterHook::ExigirInicializada() const
{
    if (!Initialized())
        throw ENvPosPrinterHook(u8("%1 não foi inicializada").arg(ClassName()));
}

void TNvPosPrinterHook::ExigirConectada() const
{
    if (!Connected())
        throw ENvPosPrinterHook(u8("Não conectado a impressora %1").arg(PrinterName));
}

void TNvPosPrinterHook::FuncaoAusente(const QString& funcao) const
{
    throw ENvPosPrinterHook(u8("Erro ao carregar a função: %1 na Biblioteca: %2").arg(funcao, LibName));
}

void TNvPosPrinterHook::Init()
{
    if (initialized_)
        return;
    // The flag is set after binding, so a throw here leaves the hook uninitialized and Init can be
    // tried again.
    VincularFuncoes();
    initialized_ = true;
    connected_ = false;
    port_.clear();
}

void TNvPosPrinterHook::Shutdown()
{
    if (!initialized_)
        return;
    // Closes first, while the library is still bound, then releases it.
    Close();
    LiberarBiblioteca();
    initialized_ = false;
}

void TNvPosPrinterHook::Open(const QString& porta)
{
    if (connected_)
        return;
    const QString inicio = porta.left(3).toUpper();
    // Names starting with USB or DLL, in either case, collapse to USB, so usb001 is stored as USB;
    // other names are kept as given.
    port_ = inicio == QLatin1String("USB") || inicio == QLatin1String("DLL") ? QStringLiteral("USB") : porta;
    ExigirInicializada();
    connected_ = true;
}

void TNvPosPrinterHook::Close()
{
    if (!connected_)
        return;
    port_.clear();
    connected_ = false;
}

void TNvPosPrinterHook::WriteData(const QByteArray&)
{
    ExigirConectada();
}

QByteArray TNvPosPrinterHook::ReadData(int, int)
{
    ExigirConectada();
    return {};
}

namespace {

QList<TNvPosPrinterHookClass>& registro()
{
    // Built on the first call, so registration works even during static initialization.
    static QList<TNvPosPrinterHookClass> lista{
        {QStringLiteral("ELGIN"), &TElginUSBPrinter::CanInitilize, [] { return std::make_unique<TElginUSBPrinter>(); }},
        {QStringLiteral("EPSON"), &TEpsonUSBPrinter::CanInitilize, [] { return std::make_unique<TEpsonUSBPrinter>(); }},
    };
    return lista;
}

} // namespace

void RegistraHookPosPrinter(const TNvPosPrinterHookClass& classe)
{
    for (const auto& c : registro())
        if (c.brand == classe.brand)
            return;
    registro().append(classe);
}

const QList<TNvPosPrinterHookClass>& HooksPosPrinter()
{
    return registro();
}

void RemoveHookPosPrinter(const QString& brand)
{
    // Brands match exactly, case included, and a built-in hook removed here does not come back by
    // itself.
    registro().removeIf([&](const TNvPosPrinterHookClass& c) { return c.brand == brand; });
}

} // namespace nvx::posprinter
