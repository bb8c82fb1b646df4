#pragma once
// The GPrinter dialect: Epson commands with its own beep.
#include "fiscal/printing/posprinter/tnvescposepson.h"

namespace nvx::posprinter {

class TNvEscGPrinter : public TNvEscPosEpson {
public:
    explicit TNvEscGPrinter(TNvPosPrinter& posPrinter);
};

} // namespace nvx::posprinter
