#pragma once
// The renderings, the receipt printer and the SAT component the issuing service
// owns for the run: AtivarImpressora links one of them for each configuration,
// and every print, PDF and receipt goes through the one linked.
#include "fiscal/printing/danfe/tnvnfedanfcefortes.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortesa4.h"
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"
#include "fiscal/printing/danfe/tnvnfedanfefr.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "fiscal/printing/sat/tnvsat.h"
#include "fiscal/printing/sat/tnvsatextratoescpos.h"
#include "fiscal/printing/sat/tnvsatextratofortes.h"

namespace nvx::invoicing {

struct ImpressaoNFe {
    posprinter::TNvPosPrinter ImpressoraPos;
    sat::TNvSAT NvSAT;
    danfe::TNvNFeDANFEFR DanfeFast;
    danfe::TNvNFeDANFeRL DanfeFortes;
    danfe::TNvNFeDANFeESCPOS DanfeNFCePos;
    danfe::TNvNFeDANFCeFortes DanfeFortesNFCe;
    danfe::TNvNFeDANFCeFortesA4 DanfeFortesNFCeA4;
    sat::TNvSATExtratoESCPOS ExtratoSATPos;
    sat::TNvSATExtratoFortes ExtratoSATFortes;

    // The SAT receipt linked by the last configuration for "CE" (null before one).
    sat::TNvSATExtratoClass* Extrato = nullptr;
    // Whether the receipt printer was active when it was last prepared.
    bool PosPreparada = false;
};

} // namespace nvx::invoicing
