/*
 * Resets the sale coupon at two depths and fills it through TCFeR; Clear builds on ClearSessao and
 * leaves Opcoes alone.
 */
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/arquivocfe.h"
#include "fiscal/printing/sat/leituracfe.h"
#include "fiscal/printing/sat/tcfer.h"

namespace nvx::cfe {

void TCFe::ClearSessao()
{
    ide.LimpaSessao();
    Dest = TDest{};
    Entrega = TEntrega{};
    Det.Clear();
    Total = TTotal{};
    Pagto.Clear();
    // Clearing the list removes only its payments; the change is a separate field.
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

bool TCFe::LoadFromFile(const QString& caminho)
{
    // The file is read before the model is touched, so an unreadable one leaves the previous
    // coupon in place.
    LerDocumentoCFe<TCFeR>(*this, LerArquivoCFe(caminho), caminho);
    return true;
}

void TCFe::SetXMLString(const QString& texto)
{
    LerDocumentoCFe<TCFeR>(*this, texto, NomeArquivo);
}

} // namespace nvx::cfe
