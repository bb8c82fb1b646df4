/*
 * Resets the cancellation coupon and fills it through TCFeCancR, using the same loading steps as
 * the sale.
 */
#include "fiscal/printing/sat/tcfecanc.h"
#include "fiscal/printing/sat/arquivocfe.h"
#include "fiscal/printing/sat/leituracfe.h"
#include "fiscal/printing/sat/tcfecancr.h"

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
    // Covers the groups that change with each coupon; the three assignments below drop what
    // ClearSessao deliberately keeps for the next one.
    ClearSessao();
    infCFe = TInfCFe{};
    ide = Tide{};
    Emit = TEmit{};
}

bool TCFeCanc::LoadFromFile(const QString& caminho)
{
    cfe::LerDocumentoCFe<TCFeCancR>(*this, cfe::LerArquivoCFe(caminho), caminho);
    return true;
}

void TCFeCanc::SetXMLString(const QString& texto)
{
    cfe::LerDocumentoCFe<TCFeCancR>(*this, texto, NomeArquivo);
}

} // namespace nvx::cfecanc
