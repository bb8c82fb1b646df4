/*
 * Lets the Epson constructor run first, then replaces just the model name and the beep.
 */
#include "fiscal/printing/posprinter/tnvescgprinter.h"

namespace nvx::posprinter {

TNvEscGPrinter::TNvEscGPrinter(TNvPosPrinter& posPrinter) : TNvEscPosEpson(posPrinter)
{
    ModeloStr = QStringLiteral("EscGPrinter");
    Cmd.Beep = QByteArray("\x1b\x42\x01\x03", 4);
}

} // namespace nvx::posprinter
