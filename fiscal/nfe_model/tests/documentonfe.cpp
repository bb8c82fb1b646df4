/*
 * Builds the sample documents in memory, with fixed values so that the text written from them can
 * be compared between runs. PreencherNFe fills the whole NF-e and adds its item through
 * AdicionarItem; PreencherNFCe starts from that result and replaces what differs. Both append to
 * lists, so they need a new document. Totals and payments are written as constants and must be
 * changed together with the items.
 */
#include "documentonfe.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe::teste {

// Appends a further item at every call and does not touch the totals, which the caller must raise
// by 91 per item. The returned reference is to the item in the document's list, so a test can
// alter it afterwards.
TDetCollectionItem& AdicionarItem(TNFe& nfe, int n)
{
    TDetCollectionItem& d = nfe.Det.New();
    TProd& p = d.Prod;
    p.nItem = n;
    p.cProd = u"9788535902778"_s;
    p.cEAN = u"9788535902778"_s;
    p.xProd = u"Dom Casmurro - Edição de bolso"_s;
    p.NCM = u"49019900"_s;
    p.CFOP = u"5102"_s;
    p.uCom = u"UN"_s;
    p.qCom = Currency::fromUnits(2);
    p.vUnCom = 45.5;
    // Agrees with the quantity and unit price above: 2 x 45.5 = 91.
    p.vProd = Currency::fromUnits(91);
    p.cEANTrib = p.cEAN;
    p.uTrib = u"UN"_s;
    p.qTrib = p.qCom;
    p.vUnTrib = p.vUnCom;
    p.IndTot = itSomaTotalNFe;
    d.Imposto.ICMS.orig = oeNacional;
    // The tax situations are set without base, rate or amount, which is why the document's tax
    // totals can stay at zero.
    d.Imposto.ICMS.CST = cst41;
    d.Imposto.PIS.CST = pis07;
    d.Imposto.COFINS.CST = cof07;
    return d;
}

void PreencherNFe(TNFe& nfe)
{
    nfe.infNFe.SetVersao(4.00);
    TIde& ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = u"VENDA DE MERCADORIA"_s;
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 1234;
    // A fixed moment and not the clock, since the date goes into the text compared with the
    // references.
    ide.dEmi = TDateTime::fromParts(2026, 3, 5, 14, 7, 9);
    ide.dSaiEnt = ide.dEmi;
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = tiRetrato;
    ide.tpEmis = teNormal;
    ide.tpAmb = taProducao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = u"nvx 4.2.0"_s;

    TEmit& e = nfe.Emit;
    // The issuer's CNPJ, IE and phone carry punctuation while the recipient's CNPJ is bare digits,
    // so the sample holds both forms.
    e.CNPJCPF = u"11.222.333/0001-81"_s;
    e.xNome = u"Livraria Norvane Ltda"_s;
    e.xFant = u"Norvane"_s;
    e.EnderEmit.xLgr = u"Rua Augusta"_s;
    e.EnderEmit.nro = u"1500"_s;
    e.EnderEmit.xBairro = u"Consolação"_s;
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = u"São Paulo"_s;
    e.EnderEmit.UF = u"SP"_s;
    // The field is an int, so the leading zero of 01305-100 is not kept.
    e.EnderEmit.CEP = 1305100;
    e.EnderEmit.fone = u"(11) 3333-4444"_s;
    e.IE = u"110.042.490.114"_s;
    e.CRT = crtRegimeNormal;

    TDest& d = nfe.Dest;
    d.CNPJCPF = u"11444777000161"_s;
    d.xNome = u"Colégio Modelo S.A."_s;
    d.EnderDest.xLgr = u"Avenida Paulista"_s;
    d.EnderDest.nro = u"900"_s;
    d.EnderDest.xBairro = u"Bela Vista"_s;
    d.EnderDest.cMun = 3550308;
    d.EnderDest.xMun = u"São Paulo"_s;
    d.EnderDest.UF = u"SP"_s;
    d.EnderDest.CEP = 1310100;
    d.indIEDest = inNaoContribuinte;
    d.Email = u"compras@colegiomodelo.com.br"_s;

    AdicionarItem(nfe, 1);

    nfe.Total.ICMSTot.vProd = Currency::fromUnits(91);
    nfe.Total.ICMSTot.vNF = Currency::fromUnits(91);
    nfe.Transp.modFrete = mfSemFrete;
    TpagCollectionItem& p = nfe.pag.New();
    p.indPag = ipVista;
    p.tPag = fpDinheiro;
    // Equals vNF, so there is no change to state.
    p.vPag = Currency::fromUnits(91);

    // Placeholders: the schema checks the block's structure, not its crypto.
    nfe.signature.DigestValue = u"ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk="_s;
    nfe.signature.SignatureValue = u"c2lnbmF0dXJlc2lnbmF0dXJlc2lnbmF0dXJl"_s;
    nfe.signature.X509Certificate = u"Y2VydGlmaWNhZG9jZXJ0aWZpY2Fkbw=="_s;
}

void PreencherNFCe(TNFe& nfe)
{
    PreencherNFe(nfe);
    nfe.Ide.modelo = 65;
    nfe.Ide.tpAmb = taHomologacao;
    nfe.Ide.tpImp = tiNFCe;
    nfe.Ide.dSaiEnt = nfe.Ide.dEmi; // never written for an NFC-e
    // Assigning a new object clears the address and e-mail too; emptying only the CNPJ would leave
    // them behind.
    nfe.Dest = TDest();             // anonymous consumer: no dest group
    AdicionarItem(nfe, 2).Prod.xProd = u"Memórias Póstumas"_s;
    // Two items of 91 each; the base document's 91 would no longer match.
    nfe.Total.ICMSTot.vProd = Currency::fromUnits(182);
    nfe.Total.ICMSTot.vNF = Currency::fromUnits(182);
    // Without this the cash payment of 91 from the base document would stand beside the card
    // payment.
    nfe.pag.Clear();
    TpagCollectionItem& p = nfe.pag.New();
    p.tPag = fpCartaoDebito;
    p.vPag = Currency::fromUnits(200);
    p.tpIntegra = tiPagNaoIntegrado;
    // Paid 200 for a total of 182 leaves 18.
    nfe.pag.vTroco = Currency::fromUnits(18);
}

} // namespace nvx::nfe::teste
