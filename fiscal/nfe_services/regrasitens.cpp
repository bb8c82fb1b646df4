// The rules of each item (NCM, the NFC-e item rules or the GLP starting value,
// ICMS, SUFRAMA, ISSQN, GTIN, manufacturer, fuel and traceability), gathering
// the sums that the rules on the totals compare.
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

namespace {

// Compared with comb.cProdANP to pick out the items that the GLP rules (854, 855, 856 and, by
// exclusion, 461) apply to.
constexpr int ProdutoGLP = 210203001;
const QString SemGTIN = QStringLiteral("SEM GTIN");

// The CFOPs an NFC-e may carry.
const QStringList CFOPsNFCe = {
    QStringLiteral("5101"), QStringLiteral("5102"), QStringLiteral("5103"), QStringLiteral("5104"),
    QStringLiteral("5115"), QStringLiteral("5405"), QStringLiteral("5656"), QStringLiteral("5667"),
    QStringLiteral("5933"),
};

// An item is a service when its NCM is "00" or a service list code is filled in. The answer
// exempts it from the full NCM rule and decides which sums its PIS, COFINS and product value go
// to.
bool itemServico(const TDetCollectionItem& det)
{
    return det.Prod.NCM.trimmed() == u"00" || !VazioAparado(det.Imposto.ISSQN.cListServ);
}

// |vICMS - pICMS x vBC / 100| > 0.01, exactly: with the three values as counts
// of ten-thousandths, vICMS x 10^6 against pICMS x vBC, the tolerance 100 x 10^6.
bool icmsDifereDoProduto(const TICMS& icms)
{
    // With vBC 1000.00 (raw 10,000,000) and pICMS 18 (raw 180,000) the product is 1.8 x 10^12,
    // which is what vICMS 180.00 (raw 1,800,000) gives once multiplied by 10^6. The 128-bit type
    // is needed because that scaling alone passes 64 bits when vICMS is above roughly 922 million.
    const __int128 esperado = __int128(icms.pICMS.raw()) * icms.vBC.raw();
    __int128 diferenca = __int128(icms.vICMS.raw()) * 1000000 - esperado;
    if (diferenca < 0)
        diferenca = -diferenca;
    // The comparison is strict, so a difference of exactly one cent is accepted: in the example
    // above 180.01 passes and 180.02 fails.
    return diferenca > __int128(100) * 1000000;
}

// Called by RegrasItens only for an NFC-e. Most of these rules refuse a whole group, and since the
// model has no "absent" mark for it, a group counts as present when one of its fields is filled
// in.
void regrasNFCe(ContextoRegras& c, const TDetCollectionItem& det, int item)
{
    const TProd& p = det.Prod;
    const TImposto& imp = det.Imposto;
    // The list holds bare digits, so the CFOP goes through ApenasDigitos before the lookup; a CFOP
    // written with a separator would otherwise not match.
    c.rejeitaItem(!CFOPsNFCe.contains(ApenasDigitos(p.CFOP)), "725-Rejeição: NFC-e com CFOP inválido [nItem: ", item);
    c.rejeitaItem(p.IndTot == itNaoSomaTotalNFe,
                  "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ", item);
    c.rejeitaItem(!p.veicProd.chassi.isEmpty(), "736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ", item);
    c.rejeitaItem(p.med.Count() > 0, "737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ", item);
    c.rejeitaItem(p.arma.Count() > 0, "738-Rejeição: NFC-e com grupo de Armamentos [nItem: ", item);
    c.rejeitaItem(!p.nRECOPI.isEmpty(), "348-Rejeição: NFC-e com grupo RECOPI [nItem: ", item);
    c.rejeitaItem(imp.ICMS.CST == cst50, "766-Rejeição: NFC-e com CST 50-Suspensão [nItem: ", item);
    c.rejeitaItem(imp.ICMS.CST == cst51, "740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ", item);
    c.rejeitaItem(Entre(imp.ICMS.CST, {cstPart10, cstPart90}),
                  "741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ", item);
    const TIPI& ipi = imp.IPI;
    const Currency zero;
    // The IPI values are compared with zero rather than tested for being positive, so a negative
    // value also counts as the group being present. A filled cEnq is enough by itself.
    c.rejeitaItem(!ipi.cEnq.isEmpty() || ipi.vBC != zero || ipi.qUnid != zero || ipi.vUnid != zero
                      || ipi.pIPI != zero || ipi.vIPI != zero,
                  "742-Rejeição: NFC-e com grupo do IPI [nItem: ", item);
    const TII& ii = imp.II;
    // A CFOP starting with 3 marks an import, so it triggers this message even when all four II
    // values are zero.
    c.rejeitaItem(AlgumPositivo({ii.vBc, ii.vDespAdu, ii.vII, ii.vIOF}) || p.CFOP.startsWith(u'3'),
                  "743-Rejeição: NFC-e com grupo do II [nItem: ", item);
    const TPISST& pisst = imp.PISST;
    c.rejeitaItem(AlgumPositivo({pisst.vBc, pisst.pPis, pisst.qBCProd, pisst.vAliqProd, pisst.vPIS}),
                  "746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ", item);
    const TCOFINSST& cofst = imp.COFINSST;
    c.rejeitaItem(AlgumPositivo({cofst.vBC, cofst.pCOFINS, cofst.qBCProd, cofst.vAliqProd, cofst.vCOFINS}),
                  "749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ", item);
}

// Not empty and not "SEM GTIN".
bool gtinInformado(const QString& codigo)
{
    // The trim makes a code of blanks count as not given, and lets "SEM GTIN" match with spaces
    // around it.
    const QString t = codigo.trimmed();
    return !t.isEmpty() && t != SemGTIN;
}

// A GTIN given must be valid, carry a prefix of traded items and come with
// the GTIN of the other unit.
void gtin(ContextoRegras& c, const QString& codigo, const QString& outro, int item, const char* m_invalido,
          const char* m_prefixo, const char* m_semOutro)
{
    // An empty code or "SEM GTIN" skips all three checks. The empty cEAN is caught apart, by rule
    // 889 in regrasLayout4, which "SEM GTIN" satisfies.
    if (!gtinInformado(codigo))
        return;
    c.rejeitaItem(!GTINValido(codigo), m_invalido, item);
    c.rejeitaItem(!PrefixoGTINValido(codigo), m_prefixo, item);
    // Both units must carry a GTIN or neither: a code here with "SEM GTIN" in the other unit
    // fails.
    c.rejeitaItem(!gtinInformado(outro), m_semOutro, item);
}

// These checks belong to layout 4.00 and run for either document model; RegrasItens tests the
// layout before calling, and nothing here tests it again.
void regrasLayout4(ContextoRegras& c, const TDetCollectionItem& det, int item)
{
    const TProd& p = det.Prod;
    // The helper runs twice with the two codes swapped, so each one is checked as the main code
    // and as the counterpart. With a valid cEAN and cEANTrib at "SEM GTIN", this call reports 885
    // and the second returns at once.
    gtin(c, p.cEAN, p.cEANTrib, item, "611-Rejeição: GTIN (cEAN) inválido [nItem: ",
         "882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ",
         "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ");
    gtin(c, p.cEANTrib, p.cEAN, item, "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ",
         "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: ",
         "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ");
    c.rejeitaItem(p.cEAN.trimmed().isEmpty(),
                  "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ", item);
    c.rejeitaItem(p.indEscala == ieNaoRelevante && p.CNPJFab.isEmpty(),
                  "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do "
                  "Fabricante [nItem: ",
                  item);
    // An empty CNPJFab is accepted here; rule 879 above demands it only for items marked
    // ieNaoRelevante.
    c.rejeitaItem(!p.CNPJFab.isEmpty() && !CNPJValido(p.CNPJFab),
                  "489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ", item);
    const bool glp = p.comb.cProdANP == ProdutoGLP;
    c.rejeitaItem(glp && p.uTrib.toUpper() != u"KG",
                  "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ", item);
    // Each traceability entry is judged by itself, so an item with two offending lots gives the
    // message twice.
    for (int i = 0; i < p.rastro.Count(); ++i)
        c.rejeitaItem(p.rastro[i].dFab > c.nfe.Ide.dEmi,
                      "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ", item);
    for (int i = 0; i < p.rastro.Count(); ++i)
        c.rejeitaItem(p.rastro[i].dFab > p.rastro[i].dVal,
                      "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ", item);
    // The traceability entries are counted for the item as a whole, so a single one satisfies all
    // its medicines. A medicine without cProdANVISA is not held to this rule.
    for (int i = 0; i < p.med.Count(); ++i)
        c.rejeitaItem(!p.med[i].cProdANVISA.isEmpty() && p.rastro.Count() == 0,
                      "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade "
                      "[nItem: ",
                      item);
    // Rules 461 and 855 exclude each other through glp: other products may not carry the
    // percentages, and GLP must have all three adding up.
    c.rejeitaItem(!glp && AlgumPositivo({p.comb.pGLP, p.comb.pGNn, p.comb.pGNi}),
                  "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto "
                  "diferente de GLP [nItem: ",
                  item);
    // The sum must be exactly 100: 60 + 30 + 10 passes, while 60 + 30 + 9.99 fails. Leaving all
    // three at zero fails as well.
    c.rejeitaItem(glp && p.comb.pGLP + p.comb.pGNn + p.comb.pGNi != Currency::fromUnits(100),
                  "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de "
                  "100 [nItem: ",
                  item);
    // No message is given here; the flag is kept for the rules that run after the items. One item
    // is enough to set it and no later item clears it.
    if (!p.comb.UFcons.isEmpty() && p.comb.UFcons != c.nfe.Emit.EnderEmit.UF)
        c.somas.ufConsDiferente = true;
}

// Adds one item to c.somas, which starts with the context and grows over the whole loop, so this
// must run exactly once per item.
void somar(ContextoRegras& c, const TDetCollectionItem& det, bool servico)
{
    const TProd& p = det.Prod;
    if (p.veicProd.tpOP == toFaturamentoDireto)
        c.somas.faturamentoDireto = true;
    // Both flags are set before the IndTot test below, so an item left out of the total still
    // marks the document as an import or a direct sale.
    if (p.CFOP.startsWith(u'3'))
        c.somas.importacao = true;
    // An item that does not take part in the total adds nothing to any of the sums, taxes
    // included.
    if (p.IndTot != itSomaTotalNFe)
        return;
    // Goods and services share these sums except for PIS and COFINS, which servico sends to
    // separate ones near the end.
    SomasItens& s = c.somas;
    const TImposto& imp = det.Imposto;
    const TICMS& icms = imp.ICMS;
    s.vTotTrib += imp.vTotTrib;
    s.vBC += icms.vBC;
    s.vICMS += icms.vICMS;
    s.vICMSDeson += icms.vICMSDeson;
    s.vBCST += icms.vBCST;
    s.vICMSST += icms.vICMSST;
    s.vFCP += icms.vFCP;
    s.vFCPST += icms.vFCPST;
    s.vFCPSTRet += icms.vFCPSTRet;
    s.vFrete += p.vFrete;
    s.vSeg += p.vSeg;
    s.vDesc += p.vDesc;
    s.vOutro += p.vOutro;
    s.vII += imp.II.vII;
    s.vIPI += imp.IPI.vIPI;
    s.vBCISSQN += imp.ISSQN.vBC;
    // The returned IPI is read from the item itself, not from its tax group like the values above.
    s.vIPIDevol += det.vIPIDevol;
    (servico ? s.vPISServico : s.vPIS) += imp.PIS.vPIS;
    (servico ? s.vCOFINSServico : s.vCOFINS) += imp.COFINS.vCOFINS;
    // The value of a service stays out of vProd, unless the document is an adjustment (fnAjuste),
    // where goods and services are both added.
    if (!servico || c.nfe.Ide.finNFe == fnAjuste)
        s.vProd += p.vProd;
}

} // namespace

// Checks each item and then adds it to c.somas. It has to finish before the rules on the totals
// run, since they compare against the complete sums.
void RegrasItens(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& det = n.Det[i];
        const TProd& p = det.Prod;
        const TImposto& imp = det.Imposto;
        // Messages quote the number stored in the item, not the loop index, which starts at zero.
        const int item = p.nItem;
        const bool servico = itemServico(det);

        // A service with NCM "00" would fail the length test, hence the exemption. For goods, a
        // chapter or heading such as "2203" is too short.
        c.rejeitaItem(!servico && p.NCM.trimmed().size() < 8,
                      "777-Rejeição: Obrigatória a informação do NCM completo [nItem: ", item);
        // The starting value of GLP is asked only of the NF-e in layout 4.00; an NFC-e takes the
        // first branch and never reaches that test.
        if (c.nfce())
            regrasNFCe(c, det, item);
        else if (c.nfe55() && c.layout4())
            c.rejeitaItem(p.comb.cProdANP == ProdutoGLP && p.comb.vPart <= Currency(),
                          "856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ", item);
        // The product rule is limited to these four CSTs and to documents of normal purpose, so a
        // complementary or adjustment document may state an ICMS that does not follow from base
        // and rate.
        c.rejeitaItem(Entre(imp.ICMS.CST, {cst00, cst10, cst20, cst70}) && n.Ide.finNFe == fnNormal
                          && icmsDifereDoProduto(imp.ICMS),
                      "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ", item);
        c.rejeitaItem(imp.ICMS.motDesICMS == mdiSuframa && n.Dest.ISUF.isEmpty(),
                      "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ",
                      item);
        const TISSQN& iss = imp.ISSQN;
        // One positive value, a municipality or a service code is enough to show that ISSQN is in
        // use, and the issuer then needs its IM.
        c.rejeitaItem(n.Emit.IM.isEmpty()
                          && (AlgumPositivo({iss.vBC, iss.vAliq, iss.vISSQN}) || iss.cMunFG > 0
                              || !iss.cListServ.isEmpty()),
                      "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: ",
                      item);
        // Zero means that no municipality was given, so the check digit is tested only for a
        // positive code.
        c.rejeitaItem(iss.cMunFG > 0 && !CodigoMunicipioValido(iss.cMunFG),
                      "287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ", item);
        if (c.layout4())
            regrasLayout4(c, det, item);
        // The sums take in rejected items too, so a failure here does not by itself make the
        // totals disagree.
        somar(c, det, servico);
    }
}

} // namespace nvx::nfe
