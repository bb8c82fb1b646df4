#pragma once
// Test helper: a /sys and /dev of its own holding USB printer devices with the
// vendor and product numbers the test chooses.
#include "platform/device/usbidentificacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class SysfsFalso {
public:
    SysfsFalso() : raiz_(dir_.path()) {}
    ~SysfsFalso() { nvx::device::setRaizesSistema(QStringLiteral("/sys"), QStringLiteral("/dev")); }

    // Adds /dev/usb/<lp> for a USB device of that vendor and product (hex texts).
    void dispositivo(const QString& lp, const char* vid, const char* pid)
    {
        const QString usb = "sys/devices/usb1/1-" + lp;
        raiz_.mkpath(usb + "/1-" + lp + ":1.0");
        escreve(usb + "/idVendor", vid);
        escreve(usb + "/idProduct", pid);
        raiz_.mkpath("sys/class/usbmisc/" + lp);
        QFile::link(raiz_.filePath(usb + "/1-" + lp + ":1.0"), raiz_.filePath("sys/class/usbmisc/" + lp + "/device"));
        raiz_.mkpath("dev/usb");
        escreve("dev/usb/" + lp, "");
        nvx::device::setRaizesSistema(raiz_.filePath("sys"), raiz_.filePath("dev"));
    }
    QString dev(const QString& nome) const { return raiz_.filePath("dev/" + nome); }

private:
    void escreve(const QString& nome, const char* texto)
    {
        QFile f(raiz_.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(texto);
    }

    QTemporaryDir dir_;
    QDir raiz_;
};
