// The rules after the items: the interstate destination, and every total of
// the document against the sum of its items.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

namespace {

// The computed total of the document, from the sums of its items.
Currency totalCalculado(const SomasItens& s)
{
    // These parts enter the total under both kinds of billing; the two returns differ only in what
    // they add to them.
    const Currency comum = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + s.vBCISSQN;
    // Direct billing leaves out the ICMS-ST, the FCP ST and the returned IPI. With vProd 100,
    // vICMSST 10 and vDesc 5 the total is 95 here and 105 below.
    if (s.faturamentoDireto)
        return comum - (s.vDesc + s.vICMSDeson);
    return comum + s.vICMSST + s.vFCPST + s.vIPIDevol - (s.vDesc + s.vICMSDeson);
}

} // namespace

// Reads the sums in c.somas and changes none of them, so they must be complete for all items
// before this runs. Each rule passes the condition that breaks it.
void RegrasTotais(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    const SomasItens& s = c.somas;
    const TICMSTot& tot = n.Total.ICMSTot;
    const TISSQNtot& iss = n.Total.ISSQNtot;

    // An interstate operation needs two different states. The rule is waived when ufConsDiferente
    // is set in the sums, and when issuer and recipient carry the same CNPJCPF.
    c.rejeita(!s.ufConsDiferente && n.Ide.idDest == doInterestadual && n.Dest.EnderDest.UF == n.Emit.EnderEmit.UF
                  && n.Dest.CNPJCPF != n.Emit.CNPJCPF,
              "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente");

    // The totals are compared with no tolerance, so a declared total of 100.01 against a sum of
    // 100.00 is a rejection.
    c.rejeita(s.vBC != tot.vBC, "531-Rejeição: Total da BC ICMS difere do somatório dos itens");
    c.rejeita(s.vICMS != tot.vICMS, "532-Rejeição: Total do ICMS difere do somatório dos itens");
    c.rejeita(s.vICMSDeson != tot.vICMSDeson, "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens");
    c.rejeita(s.vBCST != tot.vBCST, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens");
    c.rejeita(s.vICMSST != tot.vST, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens");
    c.rejeita(s.vProd != tot.vProd, "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens");
    c.rejeita(s.vFrete != tot.vFrete, "535-Rejeição: Total do Frete difere do somatório dos itens");
    c.rejeita(s.vSeg != tot.vSeg, "536-Rejeição: Total do Seguro difere do somatório dos itens");
    c.rejeita(s.vDesc != tot.vDesc, "537-Rejeição: Total do Desconto difere do somatório dos itens");
    c.rejeita(s.vII != tot.vII, "601-Rejeição: Total do II difere do somatório dos itens");
    c.rejeita(s.vIPI != tot.vIPI, "538-Rejeição: Total do IPI difere do somatório dos itens");
    // PIS and COFINS are summed apart for goods and services: the goods are compared with ICMSTot
    // here, the services with ISSQNtot in rules 608 and 609.
    c.rejeita(s.vPIS != tot.vPIS, "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS");
    c.rejeita(s.vCOFINS != tot.vCOFINS, "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS");
    c.rejeita(s.vOutro != tot.vOutro, "604-Rejeição: Total do vOutro difere do somatório dos itens");
    c.rejeita(s.vPISServico != iss.vPIS, "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN");
    c.rejeita(s.vCOFINSServico != iss.vCOFINS,
              "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN");
    c.rejeita(s.vFCP != tot.vFCP, "861-Rejeição: Total do FCP difere do somatório dos itens");
    // These three totals are compared only when nfe55() holds, yet totalCalculado adds vFCPST and
    // vIPIDevol whatever the model.
    if (c.nfe55()) {
        c.rejeita(s.vFCPST != tot.vFCPST, "862-Rejeição: Total do FCP ST difere do somatório dos itens");
        c.rejeita(s.vFCPSTRet != tot.vFCPSTRet, "859-Rejeição: Total do FCP retido anteriormente por Substituição "
                                                "Tributária difere do somatório dos itens");
        c.rejeita(s.vIPIDevol != tot.vIPIDevol, "863-Rejeição: Total do IPI devolvido difere do somatório dos itens");
    }
    // Built from the items' sums rather than from the declared totals, so an error in one declared
    // total doesn't shift the expected vNF.
    const Currency T = totalCalculado(s);
    // Two values of vNF pass: with the relieved ICMS deducted, as totalCalculado does, and without
    // that deduction. With vProd 100 and vICMSDeson 18, T is 82 and both 82 and 100 are accepted.
    // An import skips the rule.
    c.rejeita(!s.importacao && tot.vNF != T && tot.vNF != T + s.vICMSDeson,
              "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.");
    c.rejeita(s.vTotTrib != tot.vTotTrib,
              "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens");
}

} // namespace nvx::nfe
