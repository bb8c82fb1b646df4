#pragma once
// The device port of a workstation printer setting.
#include <QString>

namespace nvx::labels {

// A printer name becomes "RAW:" and the name (a raw job on that print queue); a
// setting that already names a port, such as a printer device file on a parallel
// or USB port ("/dev/usb/lp0", "LPT1"), a file ("FILE:...") or a network printer
// ("TCP:host:9100"), is that port.
QString PortaImpressora(const QString& impressora);

// The port of the workstation's label printer; raises ENvETQ ("Impressora não
// encontrada []") when none is set, rather than falling back to the default printer.
QString PortaEtiquetas();

} // namespace nvx::labels
