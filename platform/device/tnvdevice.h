#pragma once
// The device transport of the receipt and label printers: the port name chooses a
// serial line, parallel or USB printer device, TCP socket, CUPS queue, file, nothing,
// or the handlers of a vendor-library hook; every wait is bounded.
#include "platform/device/porta.h"
#include "platform/device/usbidentificacao.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace nvx::device {

class DeviceTransport;

// The four handlers a vendor-library hook puts in place of the transport.
struct HookHandlers {
    std::function<void(const QString& porta)> abrir;
    std::function<void()> fechar;
    std::function<void(const QByteArray& dados)> escrever;
    std::function<QByteArray(int timeoutMs)> ler;
};

class TNvDevice {
public:
    TNvDevice();
    ~TNvDevice();
    TNvDevice(const TNvDevice&) = delete;
    TNvDevice& operator=(const TNvDevice&) = delete;

    // Refused while the device is active (another name than the current one).
    void setPorta(const QString& porta);
    QString porta() const { return porta_.nome; }
    TNvDeviceType tipo() const { return porta_.tipo; }
    // The brand after "DLL:", upper-cased.
    QString marcaHook() const { return porta_.marca; }

    // Connect and write time-out (ms); the setting "Dispositivo/TempoLimite"
    // (seconds, 5 by default) gives the initial value.
    int timeOut() const { return timeOut_; }
    void setTimeOut(int ms) { timeOut_ = ms; }
    // Pause after each byte written (ms); 0 writes in one go.
    int intervaloEntreBytes() const { return intervalo_; }
    void setIntervaloEntreBytes(int ms) { intervalo_ = ms; }
    // The title of the print-queue jobs.
    void setNomeDocumento(const QString& nome) { nomeDocumento_ = nome; }
    // The kind of device sought on "USB" ports.
    void setTipoHardwareProcurado(TNvHardwareType t) { procurado_ = t; }

    void setHookHandlers(HookHandlers h) { hook_ = std::move(h); }
    void clearHookHandlers() { hook_ = {}; }

    void ativar();
    void desativar();
    bool ativo() const { return ativo_; }

    // Writes every byte or throws ENvDevice.
    void enviaString(const QByteArray& dados);
    // Exactly `quantidade` bytes within `timeoutMs`, else ENvDevice.
    QByteArray leString(int quantidade, int timeoutMs);
    // The bytes up to (not including) `terminador` within `timeoutMs`, else ENvDevice.
    QByteArray leAte(char terminador, int timeoutMs);
    void limpaBuffer();

    // For serial and USB ports: the kind and dialect number of the attached USB
    // device (a receipt printer of dialect 0 when it is not known).
    IdentificacaoUSB detectarUSB() const;

private:
    QString caminhoUSB() const;
    QByteArray le(int quantidade, char terminador, bool ateTerminador, int timeoutMs);
    [[noreturn]] void tempoEsgotado() const;

    Porta porta_;
    int timeOut_;
    int intervalo_ = 0;
    QString nomeDocumento_;
    TNvHardwareType procurado_ = TNvHardwareType::htPOSPrinter;
    HookHandlers hook_;
    std::unique_ptr<DeviceTransport> transporte_;
    QByteArray pendente_; // bytes read beyond a terminator
    bool ativo_ = false;
};

} // namespace nvx::device
