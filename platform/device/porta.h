#pragma once
// What a port name asks for: the transport and its target (device path, host and
// port, print queue, file), with the serial line settings when the name carries them.
#include <QString>

namespace nvx::device {

enum class TNvDeviceType { dtNenhum, dtSerial, dtParalela, dtTCP, dtSpool, dtUSB, dtHook, dtArquivo, dtDesconhecido };

enum class Paridade { Nenhuma, Par, Impar };
enum class ControleFluxo { Nenhum, Hardware, Software };

struct ConfigSerial {
    int velocidade = 9600;
    int bitsDados = 8;
    Paridade paridade = Paridade::Nenhuma;
    int bitsParada = 1;
    ControleFluxo fluxo = ControleFluxo::Hardware;
};

struct Porta {
    TNvDeviceType tipo = TNvDeviceType::dtNenhum;
    QString nome;    // as written, for messages
    QString alvo;    // device or file path, host, print queue ("" the default queue)
    int portaTcp = 9100;
    QString marca;   // "DLL:marca": the text after the colon
    ConfigSerial serial;
};

// Reads a port name:
//   "COM1" .. serial /dev/ttyS0 ..; a path such as "/dev/ttyUSB0" is a serial device;
//     either may carry ":speed[,data bits[,parity N|E|O[,stop bits[,flow HARD|SOFT|NONE]]]]",
//     else 9600 8N1 with hardware flow control;
//   "LPT1" .. the parallel printer /dev/lp0 ..; a path under /dev/usb/ or /dev/lp is a printer device;
//   "TCP:host[:port]" (9100 by default); "RAW:queue", or "*" for the default queue;
//   "USB", or a "\\?\usb#vid_XXXX&pid_YYYY..." path: the USB printer device;
//   "FILE:path", or a name ending ".TXT": a file; "NULL" or empty: nothing;
//   "DLL[:brand]": the hook handlers.
// Any other name is `dtDesconhecido`: the device looks it up among the print queues.
// Throws ENvDevice for serial settings it cannot read.
Porta analisaPorta(const QString& nome);

} // namespace nvx::device
