/*
 * Reads a cancellation file into its model: LerXml empties the model, parses the text into a tree,
 * checks the root name and lets lerCancelamento copy each group. The blocks guarded here skip a
 * missing group, so its fields stay as Clear left them. The parts shared with the sale go through
 * the cfe readers, so a change to those affects both kinds of coupon.
 */
#include "fiscal/printing/sat/tcfecancr.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/printing/sat/leituracfe.h"
#include "fiscal/printing/sat/tcfecanc.h"

namespace nvx::cfecanc {

namespace {

using A = cfe::TArvoreXML;

void lerCancelamento(const A& a, TCFeCanc& c)
{
    if (const int g = a.Grupo(A::Documento, u"infCFe"); g != A::Ausente) {
        c.infCFe.ID = cfe::ChaveDoId(a.Atributo(g, u"Id"));
        c.infCFe.versao = Currency::fromDouble(nfe::LerDecimalXML(a.Atributo(g, u"versao")));
        c.infCFe.chCanc = a.Atributo(g, u"chCanc");
        // The first dEmi and hEmi of the group: those of the cancelled sale.
        c.infCFe.setdEmi(a.Data(g, u"dEmi"));
        c.infCFe.sethEmi(a.Hora(g, u"hEmi"));
    }
    cfe::LerIde(a, c.ide);
    if (const int g = a.Grupo(A::Documento, u"emit"); g != A::Ausente) {
        c.Emit.CNPJ = cfe::LerCNPJCPF(a, g);
        c.Emit.xNome = a.Texto(g, u"xNome");
        c.Emit.xFant = a.Texto(g, u"xFant");
        c.Emit.IE = a.Texto(g, u"IE");
        c.Emit.IM = a.Texto(g, u"IM");
        cfe::LerEnderEmit(a, g, c.Emit.EnderEmit);
    }
    if (const int g = a.Grupo(A::Documento, u"dest"); g != A::Ausente)
        c.Dest.CNPJCPF = cfe::LerCNPJCPF(a, g);
    if (const int g = a.Grupo(A::Documento, u"total"); g != A::Ausente)
        c.Total.vCFe = a.Decimal(g, u"vCFe");
    if (const int g = a.Grupo(A::Documento, u"infAdic"); g != A::Ausente)
        cfe::LerObsFisco(a, g, c.InfAdic.obsFisco, nullptr);
    cfe::LerAssinatura(a, c.Signature);
}

} // namespace

bool TCFeCancR::LerXml()
{
    CFeCanc.Clear();
    try {
        A a;
        cfe::CarregarArvoreCFe(a, Arquivo, Caminho);
        // The root name is checked before copying starts; otherwise a sale's issuer and total
        // would pass for those of a cancellation.
        if (a.Raiz() == QLatin1String("CFe"))
            throw nfe::EConvertError(
                QString::fromUtf8("O arquivo \"%1\" é um CF-e de venda, não um cancelamento").arg(Caminho));
        lerCancelamento(a, CFeCanc);
    } catch (...) {
        // Groups copied before the failure are dropped, and the same exception goes on to the
        // caller.
        CFeCanc.Clear();
        throw;
    }
    return true;
}

} // namespace nvx::cfecanc
