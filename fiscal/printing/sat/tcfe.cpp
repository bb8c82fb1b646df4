#include "fiscal/printing/sat/tcfe.h"

namespace nvx::cfe {

void TCFe::ClearSessao()
{
    ide.LimpaSessao();
    Dest = TDest{};
    Entrega = TEntrega{};
    Det.Clear();
    Total = TTotal{};
    Pagto.Clear();
    Pagto.vTroco = Currency();
    InfAdic.infCpl.clear();
    InfAdic.obsFisco.Clear();
    obsFisco.Clear();
    Signature.Clear();
    XMLOriginal.clear();
    NomeArquivo.clear();
}

void TCFe::Clear()
{
    ClearSessao();
    infCFe = TInfCFe{};
    ide = Tide{};
    Emit = TEmit{};
}

} // namespace nvx::cfe
