#pragma once
#include "fiscal/printing/sat/tnvsatextratoclass.h"

namespace nvx::sat {

// The options of the SAT receipt printed as a page on a roll printer or as
// PDF: the roll's width and final blank space (pixels at 96 per inch) and the
// logo's box and drawing; margins 2 mm at the top and sides, 4 mm at the foot.
class TNvSATExtratoReportClass : public TNvSATExtratoClass {
public:
    TNvSATExtratoReportClass()
    {
        SetMargemInferior(4);
        SetMargemSuperior(2);
        SetMargemEsquerda(2);
        SetMargemDireita(2);
    }

    int LarguraBobina = 302; // an 80 mm roll
    int EspacoFinal = 0;
    int LogoWidth = 77;
    int LogoHeigth = 50;
    bool LogoStreatch = false;
    bool LogoAutoSize = true;
    bool LogoCenter = true;
    bool LogoVisible = true;
};

} // namespace nvx::sat
