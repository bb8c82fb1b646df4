// The rules of the NF-e alone: exit date, print format, purpose and its
// references, recipient and destination, payment group, transport and the
// invoice with its instalments.
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

namespace {

// Compares the issuer with the document that a complementary NF-e refers to. It reads the paper
// references RefNF and RefNFP; a reference by access key alone leaves both empty and passes.
void referenciaComplementar(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    // With no reference or with several, rules 254 and 255 in RegrasNFe have already reported the
    // problem, and the access to NFref[0] below needs at least one.
    if (n.Ide.finNFe != fnComplementar || n.Ide.NFref.Count() != 1)
        return;
    const TNFrefCollectionItem& ref = n.Ide.NFref[0];
    const QString& cnpj = n.Emit.CNPJCPF;
    // An empty document in the reference is not compared, so only the kind of reference that was
    // filled in can fail.
    c.rejeita((!ref.RefNF.CNPJ.isEmpty() && ref.RefNF.CNPJ != cnpj)
                  || (!ref.RefNFP.CNPJCPF.isEmpty() && ref.RefNFP.CNPJCPF != cnpj),
              "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada");
    const int uf = ObterCodigoUF(n.Emit.EnderEmit.UF);
    // A number above zero shows which kind of reference is in use; without that test the unused
    // one, with its cUF at zero, would always differ.
    c.rejeita((ref.RefNF.nNF > 0 && ref.RefNF.cUF != uf) || (ref.RefNFP.nNF > 0 && ref.RefNFP.cUF != uf),
              "678-Rejeição: NF referenciada com UF diferente da NF-e complementar");
}

// Checks the invoice first, then walks the instalments in order while adding them up, and last
// compares the sum with the invoice.
void fatura(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    const TFat& fat = n.Cobr.Fat;
    c.rejeita(fat.vDesc > fat.vOrig, "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura");
    // An invoice left at zeros passes, as 0 equals 0 - 0. With vOrig 100.00 and vDesc 10.00, vLiq
    // must be exactly 90.00.
    c.rejeita(fat.vLiq != fat.vOrig - fat.vDesc,
              "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto");

    // The time of day is dropped so that an instalment due on the emission day passes: for a
    // document issued at 14:30, a due date at midnight of that day would otherwise look earlier.
    const TDateTime diaEmissao = TDateTime::fromDate(n.Ide.dEmi.date());
    TDateTime anterior = diaEmissao;
    Currency soma;
    for (int i = 0; i < n.Cobr.Dup.Count(); ++i) {
        const TDupCollectionItem& dup = n.Cobr.Dup[i];
        c.rejeita(dup.nDup.isEmpty(), "857-Rejeição: Número da parcela inválido ou não informado");
        c.rejeita(dup.dVenc < diaEmissao,
                  "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão");
        // Starting from the emission day, each due date may equal the previous one but not precede
        // it: 10 June, 5 July, 1 July fails at the third.
        c.rejeita(dup.dVenc < anterior, "867-Rejeição: Data de vencimento da parcela não informada ou menor que a "
                                        "Data de vencimento da parcela anterior");
        // The date moves on even after a failure, so the next instalment is compared with the one
        // just before it and not with the latest seen.
        anterior = dup.dVenc;
        soma += dup.vDup;
    }
    // This test fails a sum that falls short. With vOrig 100.00, vDesc 10.00 and vLiq 90.00,
    // instalments adding up to 89.99 are rejected and 90.00 passes. A document without instalments
    // is not tested.
    c.rejeita(n.Cobr.Dup.Count() > 0
                  && ((fat.vLiq > Currency() && fat.vLiq > soma) || soma < fat.vOrig - fat.vDesc),
              "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura");
}

} // namespace

// Called only for an NF-e, before the items are read, so no rule here may rely on c.somas.
void RegrasNFe(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    const TIde& ide = n.Ide;
    const TDest& dest = n.Dest;
    const QString& ufDest = dest.EnderDest.UF;
    const bool temSaida = !ide.dSaiEnt.isZero();

    // MaisDe30Dias takes the earlier moment first. Here reception comes first, which finds an exit
    // date too far ahead; the next rule swaps the two to find one too far back.
    c.rejeita(MaisDe30Dias(c.R, ide.dSaiEnt), "504-Rejeição: Data de Entrada/Saída posterior ao permitido");
    c.rejeita(temSaida && MaisDe30Dias(ide.dSaiEnt, c.R), "505-Rejeição: Data de Entrada/Saída anterior ao permitido");
    // The exit date is optional, and temSaida keeps a zero date from being taken as earlier than
    // the emission.
    c.rejeita(temSaida && ide.dSaiEnt < ide.dEmi, "506-Rejeição: Data de Saída menor que a Data de Emissão");
    c.rejeita(Entre(ide.tpImp, {tiNFCe, tiMsgEletronica}), "710-Rejeição: NF-e com formato de DANFE inválido");
    c.rejeita(ide.tpEmis == teOffLine, "711-Rejeição: NF-e com contingência off-line");
    const bool complementar = ide.finNFe == fnComplementar;
    c.rejeita(complementar && ide.NFref.Count() == 0, "254-Rejeição: NF-e complementar não possui NF referenciada");
    c.rejeita(complementar && ide.NFref.Count() > 1,
              "255-Rejeição: NF-e complementar possui mais de uma NF referenciada");
    referenciaComplementar(c);
    c.rejeita(ide.finNFe == fnDevolucao && ide.NFref.Count() == 0,
              "321-Rejeição: NF-e devolução não possui NF referenciada");
    c.rejeita(ide.indPres == pcEntregaDomicilio, "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio");
    // The number of digits tells the kind of document: 1 to 11 is checked as a CPF, while none or
    // 12 and more are left to other rules.
    const int digitosDest = QuantosDigitos(dest.CNPJCPF);
    c.rejeita(digitosDest > 0 && digitosDest < 12 && !CPFValido(dest.CNPJCPF),
              "237-Rejeição: CPF do destinatário inválido");
    c.rejeita(ide.idDest == doInterestadual && VazioAparado(dest.CNPJCPF),
              "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF");
    // A foreign identification in an internal operation is accepted only when the sale is to a
    // final consumer.
    c.rejeita(ide.idDest == doInterna && !VazioAparado(dest.idEstrangeiro) && ide.indFinal != cfConsumidorFinal,
              "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final");
    c.rejeita(VazioAparado(dest.xNome), "724-Rejeição: NF-e sem o nome do destinatário");
    c.rejeita(VazioAparado(dest.EnderDest.xLgr), "726-Rejeição: NF-e sem a informação de endereço do destinatário");
    c.rejeita(ufDest == u"EX" && dest.EnderDest.cMun != MunicipioExterior,
              "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior");
    c.rejeita(ide.idDest == doExterior && ufDest != u"EX", "727-Rejeição: Operação com Exterior e UF diferente de EX");
    c.rejeita(ide.idDest == doInterestadual && ufDest == u"EX",
              "771-Rejeição: Operação Interestadual e UF de destino com EX");
    // A buyer from another state may purchase in person: with the issuer in SP and the buyer in
    // MG, an internal operation passes when indPres is pcPresencial and fails otherwise.
    c.rejeita(ide.idDest == doInterna && ufDest != n.Emit.EnderEmit.UF && ide.indPres != pcPresencial,
              "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial");
    c.rejeita(ide.idDest == doExterior && dest.indIEDest != inNaoContribuinte,
              "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS");

    // The layout decides the payment group in opposite ways: it is mandatory from 4.00 on and
    // forbidden before, so a document must be built for the layout it declares.
    if (c.layout4()) {
        c.rejeita(n.pag.Count() == 0, "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento");
        c.rejeita(ide.indPres == pcPresencialForaEstabelecimento && ide.NFref.Count() == 0,
                  "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não "
                  "informada NF referenciada");
        const TveicTransp& veic = n.Transp.veicTransp;
        // In an interstate operation one filled vehicle field or one trailer is enough to fail;
        // other destinations may carry both.
        c.rejeita(ide.idDest == doInterestadual
                      && (AlgumPreenchido({&veic.placa, &veic.UF, &veic.RNTC}) || n.Transp.Reboque.Count() > 0),
                  "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados");
        // Returns and adjustments skip the invoice checks altogether.
        if (Entre(ide.finNFe, {fnNormal, fnComplementar}))
            fatura(c);
    } else {
        c.rejeita(n.pag.Count() > 0, "768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento");
    }
}

// Runs for both models. Up to 11 digits the entry is checked as a CPF, above that as a CNPJ, so
// each entry meets exactly one of the two validators; an entry with no digits goes to the CPF one.
void RegrasAutXML(ContextoRegras& c)
{
    for (int i = 0; i < c.nfe.autXML.Count(); ++i) {
        const QString& doc = c.nfe.autXML[i].CNPJCPF;
        const int digitos = QuantosDigitos(doc);
        c.rejeita(digitos <= 11 && !CPFValido(doc), "325-Rejeição: CPF autorizado para download inválido");
        c.rejeita(digitos > 11 && !CNPJValido(doc), "323-Rejeição: CNPJ autorizado para download inválido");
    }
}

} // namespace nvx::nfe
