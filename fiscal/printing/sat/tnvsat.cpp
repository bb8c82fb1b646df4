/*
 * Holds one sale and one cancellation and hands printing to the linked receipt, after checking
 * that a receipt is linked and the needed document has a key. The link is kept equal on both sides
 * by SetExtrato and the receipt's SetNvSAT, which call each other until both agree.
 */
#include "fiscal/printing/sat/tnvsat.h"
#include "fiscal/printing/sat/envsaterro.h"
#include "fiscal/printing/sat/tnvsatextratobase.h"

namespace nvx::sat {

TNvSAT::~TNvSAT()
{
    SetExtrato(nullptr);
}

void TNvSAT::SetExtrato(TNvSATExtratoBase* extrato)
{
    if (extrato == FExtrato)
        return;
    TNvSATExtratoBase* anterior = FExtrato;
    // Stored before either receipt is told, so that their calls back into SetExtrato find the new
    // value and stop.
    FExtrato = extrato;
    if (anterior && anterior->NvSAT() == this)
        anterior->SetNvSAT(nullptr);
    if (extrato && extrato->NvSAT() != this)
        extrato->SetNvSAT(this);
}

void TNvSAT::SetNomeDLL(const QString& valor)
{
    if (valor == FNomeDLL)
        return;
    const QString nome = valor.trimmed();
    // A blank name counts as a folder, so "  " becomes "SAT.DLL"; an empty one on a new component
    // has already returned above and stays empty.
    const bool pasta = nome.isEmpty() || nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\'));
    FNomeDLL = pasta ? nome + QStringLiteral("SAT.DLL") : nome;
}

void TNvSAT::CFe2CFeCanc()
{
    // Clear also empties the cancellation's own key, which is not filled here.
    FCFeCanc.Clear();
    FCFeCanc.infCFe.versao = FCFe.infCFe.versao;
    FCFeCanc.infCFe.chCanc = PrefixoCFe() + FCFe.infCFe.ID;
    FCFeCanc.infCFe.setdEmi(FCFe.ide.dEmi());
    FCFeCanc.infCFe.sethEmi(FCFe.ide.hEmi());
    FCFeCanc.ide.CNPJ = FCFe.ide.CNPJ;
    FCFeCanc.ide.signAC = FCFe.ide.signAC;
    FCFeCanc.ide.numeroCaixa = FCFe.ide.numeroCaixa;
    FCFeCanc.Dest.CNPJCPF = FCFe.Dest.CNPJCPF;
}

TNvSATExtratoBase& TNvSAT::ExtratoParaImprimir() const
{
    if (!FExtrato)
        throw ENvSATErro(QString::fromUtf8("Nenhum componente \"NvSATExtrato\" associado"));
    return *FExtrato;
}

void TNvSAT::ImprimirExtrato()
{
    TNvSATExtratoBase& extrato = ExtratoParaImprimir();
    if (FCFe.infCFe.ID.isEmpty())
        throw ENvSATErro(QString::fromUtf8("Nenhum CFe carregado na memória"));
    extrato.ImprimirExtrato();
}

void TNvSAT::ImprimirExtratoCancelamento()
{
    TNvSATExtratoBase& extrato = ExtratoParaImprimir();
    // A loaded sale alone is no cancellation: its receipt would print an empty one.
    if (FCFeCanc.infCFe.ID.isEmpty())
        throw ENvSATErro(QString::fromUtf8("Nenhum CFeCanc carregado na memória"));
    extrato.ImprimirExtratoCancelamento();
}

} // namespace nvx::sat
