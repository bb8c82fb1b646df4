/*
 * Resets the fields that vary by coupon; clearing dhEmi empties dEmi and hEmi too.
 */
#include "fiscal/printing/sat/cfegrupos.h"

namespace nvx::cfe {

void TideBase::LimpaSessao()
{
    cNF = 0;
    nCFe = 0;
    dhEmi = TDateTime();
    cDV = 0;
    assinaturaQRCODE.clear();
}

} // namespace nvx::cfe
