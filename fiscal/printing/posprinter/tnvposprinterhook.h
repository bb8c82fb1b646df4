#pragma once
// Vendor-library hooks of USB receipt printers: the base class, its error and the
// registry of hook classes chosen by brand (Elgin first, then Epson).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace nvx::posprinter {

class ENvPosPrinterHook : public std::runtime_error {
public:
    explicit ENvPosPrinterHook(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

class TNvPosPrinterHook {
public:
    TNvPosPrinterHook() = default;
    virtual ~TNvPosPrinterHook();
    TNvPosPrinterHook(const TNvPosPrinterHook&) = delete;
    TNvPosPrinterHook& operator=(const TNvPosPrinterHook&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TNvPosPrinterHook"); }
    virtual bool Initialized() const { return initialized_; }
    virtual bool Connected() const { return connected_; }
    QString PrinterName = QStringLiteral("NONE");
    QString LibName;
    int PosPrinterModel = 1; // ppEscPosEpson
    QString Port() const { return port_; }

    virtual void Init();
    virtual void Shutdown();
    virtual void Open(const QString& porta);
    virtual void Close();
    virtual void WriteData(const QByteArray& dados);
    virtual QByteArray ReadData(int quantidade, int timeoutMs);

protected:
    void ExigirInicializada() const;
    void ExigirConectada() const;
    // Binds the library's functions; raises when one cannot be bound.
    virtual void VincularFuncoes() {}
    virtual void LiberarBiblioteca() {}
    // "Erro ao carregar a função: %s na Biblioteca: %s"
    [[noreturn]] void FuncaoAusente(const QString& funcao) const;

    bool initialized_ = false;
    bool connected_ = false;
    QString port_;
};

// A registered hook class: its brand, whether it can work here, and its maker.
struct TNvPosPrinterHookClass {
    QString brand;
    std::function<bool()> canInitilize;
    std::function<std::unique_ptr<TNvPosPrinterHook>()> criar;
};

// Appends a class unless one of the same brand is registered.
void RegistraHookPosPrinter(const TNvPosPrinterHookClass& classe);
// The registered classes in order; starts with the Elgin and Epson hooks.
const QList<TNvPosPrinterHookClass>& HooksPosPrinter();
// Removes a class registered by a test.
void RemoveHookPosPrinter(const QString& brand);

} // namespace nvx::posprinter
