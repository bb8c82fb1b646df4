// The rules of the NFC-e alone: dates, operation, buyer, transport, billing,
// payment group, purchase and sugar-cane data.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

namespace {

// The states that refuse home delivery of an NFC-e: none does today.
const QStringList UFsSemEntregaDomicilio = {QStringLiteral("XX")};

} // namespace

// Called only when the document is an NFC-e. The rules are independent of each other and none
// stops the run, so a document of the wrong kind may gather many messages.
void RegrasNFCe(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    const TIde& ide = n.Ide;
    const TTransp& transp = n.Transp;
    const TTransporta& t = transp.Transporta;
    // Home delivery reverses several rules below: freight and carrier data are refused without it,
    // and the carrier and an address become required with it.
    const bool domicilio = ide.indPres == pcEntregaDomicilio;

    // c.R600 is the earliest emission moment accepted. Only the online types listed are held to
    // it, so a document issued in another contingency, such as teOffLine, may arrive later.
    c.rejeita(ide.dEmi < c.R600 && Entre(ide.tpEmis, {teNormal, teSCAN, teSVCAN, teSVCRS}),
              "704-Rejeição: NFC-e com Data-Hora de emissão atrasada");
    c.rejeita(!ide.dSaiEnt.isZero(), "705-Rejeição: NFC-e com data de entrada/saída");
    c.rejeita(ide.tpNF == tnEntrada, "706-Rejeição: NFC-e para operação de entrada");
    c.rejeita(ide.idDest != doInterna, "707-NFC-e para operação interestadual ou com o exterior");
    // The counterpart is rule 710 in RegrasNFe, which refuses these same two print formats for the
    // NF-e.
    c.rejeita(!Entre(ide.tpImp, {tiNFCe, tiMsgEletronica}), "709-Rejeição: NFC-e com formato de DANFE inválido");
    c.rejeita(ide.tpEmis == teOffLine && n.Emit.EnderEmit.UF == u"SP", "712-Rejeição: NF-e com contingência off-line");
    // This and the next rule refuse the types outright, whatever form the component is set to; the
    // match between type and form is checked separately in RegrasIdentificacao.
    c.rejeita(ide.tpEmis == teSCAN, "782-Rejeição: NFC-e não é autorizada pelo SCAN");
    c.rejeita(Entre(ide.tpEmis, {teSVCAN, teSVCRS}), "783-Rejeição: NFC-e não é autorizada pela SVC");
    c.rejeita(ide.finNFe != fnNormal, "715-Rejeição: Rejeição: NFC-e com finalidade inválida");
    c.rejeita(ide.indFinal == cfNao, "716-Rejeição: NFC-e em operação não destinada a consumidor final");
    // In-person sale and home delivery are the two accepted values; any other indPres fails,
    // including in-person sale away from the establishment.
    c.rejeita(!Entre(ide.indPres, {pcPresencial, pcEntregaDomicilio}),
              "717-Rejeição: NFC-e em operação não presencial");
    c.rejeita(domicilio && UFsSemEntregaDomicilio.contains(n.Emit.EnderEmit.UF),
              "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF");
    c.rejeita(ide.NFref.Count() > 0, "708-Rejeição: NFC-e não pode referenciar documento fiscal");
    c.rejeita(!VazioAparado(n.Emit.IEST), "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário");
    // Either address will do: the message appears only when both the delivery street and the
    // recipient's own street are blank.
    c.rejeita(domicilio && VazioAparado(n.Entrega.xLgr) && VazioAparado(n.Dest.EnderDest.xLgr),
              "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário");
    c.rejeita(n.Dest.indIEDest != inNaoContribuinte, "789-Rejeição: NFC-e para destinatário contribuinte de ICMS");
    c.rejeita(!VazioAparado(n.Dest.IE), "729-Rejeição: NFC-e com informação da IE do destinatário");
    c.rejeita(!VazioAparado(n.Dest.ISUF), "730-Rejeição: NFC-e com Inscrição Suframa");
    // Home delivery is the one case in which a freight mode other than mfSemFrete is accepted.
    c.rejeita(transp.modFrete != mfSemFrete && !domicilio, "753-Rejeição: NFC-e com Frete");
    // Without home delivery, a single filled field among the six is enough to fail.
    c.rejeita(!domicilio && AlgumPreenchido({&t.CNPJCPF, &t.xNome, &t.IE, &t.xEnder, &t.xMun, &t.UF}),
              "754-Rejeição: NFC-e com dados do Transportador");
    // With home delivery the carrier needs both its document and its name; the other carrier
    // fields are neither required nor refused.
    c.rejeita(domicilio && (VazioAparado(t.CNPJCPF) || VazioAparado(t.xNome)),
              "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador");
    const TretTransp& ret = transp.retTransp;
    // The withholding group counts as present through any one of its values, its CFOP or its
    // municipality, so a group left at its defaults passes.
    c.rejeita(AlgumPositivo({ret.vServ, ret.vBCRet, ret.pICMSRet, ret.vICMSRet}) || !VazioAparado(ret.CFOP)
                  || ret.cMunFG > 0,
              "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte");
    const TveicTransp& veic = transp.veicTransp;
    // Vehicle, trailer, wagon and barge data are refused even for home delivery, since none of
    // these rules looks at domicilio.
    c.rejeita(AlgumPreenchido({&veic.placa, &veic.UF, &veic.RNTC}),
              "756-Rejeição: NFC-e com dados do veículo de Transporte");
    c.rejeita(transp.Reboque.Count() > 0, "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte");
    c.rejeita(!VazioAparado(transp.vagao), "758-Rejeição: NFC-e com dados do Vagão de Transporte");
    c.rejeita(!VazioAparado(transp.balsa), "759-Rejeição: NFC-e com dados da Balsa de Transporte");
    const TFat& fat = n.Cobr.Fat;
    // Billing is refused whether it comes as an invoice number, a positive amount or merely one
    // instalment.
    c.rejeita(!VazioAparado(fat.nFat) || AlgumPositivo({fat.vOrig, fat.vDesc, fat.vLiq}) || n.Cobr.Dup.Count() > 0,
              "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)");
    // The payment group is required here in every layout, whereas RegrasNFe requires it from
    // layout 4.00 on and refuses it before that.
    c.rejeita(n.pag.Count() == 0, "769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento");
    c.rejeita(AlgumPreenchido({&n.compra.xNEmp, &n.compra.xPed, &n.compra.xCont}),
              "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)");
    // The sugar-cane group has no single field to test, so its two texts and its two lists are all
    // examined.
    c.rejeita(AlgumPreenchido({&n.cana.safra, &n.cana.ref}) || n.cana.fordia.Count() > 0 || n.cana.deduc.Count() > 0,
              "763-Rejeição: NFC-e com dados de aquisição de Cana");
}

} // namespace nvx::nfe
