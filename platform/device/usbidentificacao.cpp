/*
 * Turns a device file name into a USB vendor and product pair, then into a hardware kind and
 * dialect number. The lookup follows the sysfs class link of the device and climbs its folders
 * until both identification files are found; a small table then gives the kind. The port search
 * combines these steps, falling from an exact pair to a matching kind to the first printer listed.
 * Paths start from one shared pair of roots, so replacing them changes what later calls see.
 */
#include "platform/device/usbidentificacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace nvx::device {

namespace {

struct Raizes {
    QString sys = QStringLiteral("/sys");
    QString dev = QStringLiteral("/dev");
};

Raizes& raizes()
{
    static Raizes r;
    return r;
}

struct EntradaUSB {
    quint16 vendor;
    quint16 produto; // 0: any product of the vendor
    TNvHardwareType tipo;
    int protocolo;
};

// Devices known by their USB identification.
constexpr std::array tabela{
    EntradaUSB{0x04B8, 0x0202, TNvHardwareType::htPOSPrinter, 1}, // Epson TM receipt printers
    EntradaUSB{0x0A5F, 0, TNvHardwareType::htLabelPrinter, 0},    // Zebra label printers
};

std::optional<quint16> lerHex(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    // The file holds hex digits and a line end, so "04b8" plus a newline becomes 0x04B8. Empty or
    // non-hex text gives no value.
    const uint v = QString::fromLatin1(f.readAll()).trimmed().toUInt(&ok, 16);
    return ok ? std::optional<quint16>(quint16(v)) : std::nullopt;
}

} // namespace

void setRaizesSistema(const QString& sys, const QString& dev)
{
    raizes() = Raizes{sys, dev};
}

QString raizDev()
{
    return raizes().dev;
}

std::optional<UsbId> usbIdDoDispositivo(const QString& caminho)
{
    // Only the last path component counts: /dev/usb/lp0 is looked up as
    // /sys/class/usbmisc/lp0/device.
    const QString nome = QFileInfo(caminho).fileName();
    if (nome.isEmpty())
        return std::nullopt;
    const QString sys = raizes().sys;
    for (const char* classe : {"usbmisc", "tty"}) {
        const QString link = sys + QStringLiteral("/class/") + QLatin1String(classe) + QLatin1Char('/') + nome
                             + QStringLiteral("/device");
        // Resolving the link gives an empty path when it does not exist; the climb is then skipped
        // and the next class is tried.
        QString pasta = QFileInfo(link).canonicalFilePath();
        // The root is resolved too, otherwise the prefix test would fail when the root itself is
        // reached through a link.
        const QString topo = QFileInfo(sys).canonicalFilePath();
        // Walk up from the interface to the USB device that carries the identification.
        while (!pasta.isEmpty() && pasta.startsWith(topo) && pasta != topo) {
            const auto v = lerHex(pasta + QStringLiteral("/idVendor"));
            const auto p = lerHex(pasta + QStringLiteral("/idProduct"));
            if (v && p)
                return UsbId{*v, *p};
            pasta = QFileInfo(pasta).path();
        }
    }
    return std::nullopt;
}

IdentificacaoUSB identificaUSB(const std::optional<UsbId>& id)
{
    // The first matching row wins, so a row for one product must stand before a row for its whole
    // vendor.
    if (id)
        for (const EntradaUSB& e : tabela)
            if (e.vendor == id->vendor && (e.produto == 0 || e.produto == id->produto))
                return {e.tipo, e.protocolo};
    return {};
}

QStringList dispositivosImpressoraUSB()
{
    QDir dir(raizes().dev + QStringLiteral("/usb"));
    // Device nodes are listed only with QDir::System; QDir::Files adds regular files.
    QStringList nomes = dir.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name);
    QStringList caminhos;
    for (const QString& n : nomes)
        caminhos << dir.filePath(n);
    return caminhos;
}

QString procuraDispositivoUSB(const QString& caminhoWindows, TNvHardwareType procurado)
{
    const QStringList lista = dispositivosImpressoraUSB();
    if (lista.isEmpty())
        return {};
    static const QRegularExpression vidPid(QStringLiteral("vid_([0-9a-f]{4})&pid_([0-9a-f]{4})"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const auto m = vidPid.match(caminhoWindows); m.hasMatch()) {
        const quint16 v = quint16(m.captured(1).toUInt(nullptr, 16));
        const quint16 p = quint16(m.captured(2).toUInt(nullptr, 16));
        for (const QString& d : lista)
            if (const auto id = usbIdDoDispositivo(d); id && id->vendor == v && id->produto == p)
                return d;
    }
    // A printer whose identification cannot be read counts as a receipt printer here, so it can
    // satisfy a search for that kind.
    for (const QString& d : lista)
        if (identificaUSB(usbIdDoDispositivo(d)).tipo == procurado)
            return d;
    return lista.first();
}

} // namespace nvx::device
