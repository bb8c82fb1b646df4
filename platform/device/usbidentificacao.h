#pragma once
// Which device sits on a USB port: its vendor and product read through sysfs, and
// the table that turns them into a hardware kind and a printer dialect number.
#include <QString>
#include <QStringList>
#include <optional>

namespace nvx::device {

enum class TNvHardwareType { htUnknown, htPOSPrinter, htLabelPrinter, htFiscal };

struct UsbId {
    quint16 vendor = 0;
    quint16 produto = 0;
};

struct IdentificacaoUSB {
    TNvHardwareType tipo = TNvHardwareType::htPOSPrinter; // no match: a receipt printer
    int protocolo = 0;                                    // dialect number; 0 unknown
};

// Where /sys and /dev are (tests point them at a tree of their own).
void setRaizesSistema(const QString& sys, const QString& dev);
QString raizDev();

// The vendor and product of the USB device behind a device file such as
// /dev/usb/lp0 or /dev/ttyUSB0; none when it is not a USB device.
std::optional<UsbId> usbIdDoDispositivo(const QString& caminho);

// The table's answer for a device; a device that is not in it is a receipt
// printer of unknown dialect.
IdentificacaoUSB identificaUSB(const std::optional<UsbId>& id);

// The USB printer device files (/dev/usb/lp0 ...), in order.
QStringList dispositivosImpressoraUSB();

// The USB printer device for a port: the one whose vendor and product a
// "\\?\usb#vid_XXXX&pid_YYYY" path names, else the first of the kind sought,
// else the first; empty when there is none.
QString procuraDispositivoUSB(const QString& caminhoWindows, TNvHardwareType procurado);

} // namespace nvx::device
