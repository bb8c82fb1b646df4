/*
 * Prints the SAT receipt through the banded layout: each print method passes its documents to the
 * base class first, because the layout that Executar then builds reads the documents and the
 * LayOut from this component.
 */
#include "fiscal/printing/sat/tnvsatextratofortes.h"

#include "fiscal/printing/sat/tnvsatextratofortesfr.h"

namespace nvx::sat {

void TNvSATExtratoFortes::Executar()
{
    // The layout lives for this print only, freed on every way out.
    TNvSATExtratoFortesFr layout(*this);
    layout.Executar();
}

void TNvSATExtratoFortes::ImprimirExtrato(const cfe::TCFe* ACFe)
{
    TNvSATExtratoClass::ImprimirExtrato(ACFe);
    Executar();
}

void TNvSATExtratoFortes::ImprimirExtratoResumido(const cfe::TCFe* ACFe)
{
    TNvSATExtratoClass::ImprimirExtratoResumido(ACFe);
    Executar();
}

void TNvSATExtratoFortes::ImprimirExtratoCancelamento(const cfe::TCFe* ACFe, const cfecanc::TCFeCanc* ACFeCanc)
{
    TNvSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    Executar();
}

} // namespace nvx::sat
