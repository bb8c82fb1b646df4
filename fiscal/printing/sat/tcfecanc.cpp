#include "fiscal/printing/sat/tcfecanc.h"

namespace nvx::cfecanc {

void TCFeCanc::ClearSessao()
{
    ide.LimpaSessao();
    Dest = TDest{};
    Total = TTotal{};
    InfAdic.obsFisco.Clear();
    Signature.Clear();
    XMLOriginal.clear();
    NomeArquivo.clear();
}

void TCFeCanc::Clear()
{
    ClearSessao();
    infCFe = TInfCFe{};
    ide = Tide{};
    Emit = TEmit{};
}

} // namespace nvx::cfecanc
