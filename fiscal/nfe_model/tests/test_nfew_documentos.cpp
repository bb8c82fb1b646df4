// Whole documents through the NF-e XML writer: an NF-e holding every group,
// an NFC-e in homologation with its supplementary data, the protocol
// envelope, and the older layout versions, against reviewed references.
#include "documentonfe.h"
#include "referencianfe.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

using namespace nvx::nfe;
using namespace nvx::nfe::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

TDateTime dia(int a, int m, int d)
{
    return TDateTime::fromParts(a, m, d);
}

// Builds a key for a referenced document; only the model and the number vary, so 77 and 78 give
// two different keys from the same issuer and month.
QString chave(int modelo, int numero)
{
    return MontarChaveAcesso(35, u"11222333000181"_s, 1, modelo, 10203040, 1, numero, dia(2026, 2, 10));
}

// Every group of layout 4.00, each product-specific group and each kind of
// reference in an item or entry of its own (the schema's choices).
void PreencherCompleta(TNFe& n)
{
    // The base goes in first: what follows overrides parts of it, and the items added later are
    // numbered after its item 1.
    PreencherNFe(n);
    // A destination abroad goes with the foreign recipient below and with the 7000 CFOPs of the
    // items.
    n.Ide.idDest = doExterior;
    // Each entry carries one kind of reference, as the schema allows no two in the same one. The
    // local references in this function are finished with before the next entry is added to their
    // collection, and new code should keep to that.
    TNFrefCollectionItem& r1 = n.Ide.NFref.New();
    r1.refNFe = chave(55, 77);
    TRefNF& nf = n.Ide.NFref.New().RefNF;
    // State, year and month, CNPJ, model, series and number. Model 1 of December 2025 passes
    // without the alerts that a model 55 or a month 13 would give.
    nf = {35, u"2512"_s, u"11222333000181"_s, 1, 2, 4321};
    TRefNFP& nfp = n.Ide.NFref.New().RefNFP;
    nfp = {35, u"2601"_s, u"11144477735"_s, u"ISENTO"_s, u"04"_s, 3, 55};
    // A transport document is referenced by a key of the same shape, with 57 as the model.
    n.Ide.NFref.New().refCTe = MontarChaveAcesso(35, u"11222333000181"_s, 1, 57, 1, 1, 9, dia(2026, 1, 5));
    TRefECF& ecf = n.Ide.NFref.New().RefECF;
    ecf = {ECFModRef2D, u"001"_s, u"123456"_s};

    // Filling this group has an effect beyond its own element: the access key is then built with
    // this CNPJ, which the test checks.
    n.Avulsa.CNPJ = u"00000000000191"_s;
    n.Avulsa.xOrgao = u"Secretaria da Fazenda"_s;
    n.Avulsa.matr = u"12345"_s;
    n.Avulsa.xAgente = u"Agente Fiscal"_s;
    n.Avulsa.fone = u"1132100000"_s;
    n.Avulsa.UF = u"SP"_s;
    n.Avulsa.nDAR = u"998877"_s;
    n.Avulsa.dEmi = dia(2026, 3, 4);
    n.Avulsa.vDAR = R(12.5);
    n.Avulsa.repEmi = u"Posto Fiscal Centro"_s;
    n.Avulsa.dPag = dia(2026, 3, 4);

    // The recipient is identified by one number only, so the CNPJ or CPF of the base document has
    // to go before the foreign identity comes in.
    n.Dest.CNPJCPF.clear();
    n.Dest.idEstrangeiro = u"P1234567"_s;
    n.Dest.xNome = u"Librairie du Monde"_s;
    n.Dest.EnderDest.cPais = 2496;
    n.Dest.EnderDest.xPais = u"FRANCA"_s;
    // The foreign address has no Brazilian postal code, so the one from the base document is
    // reset.
    n.Dest.EnderDest.CEP = 0;
    n.Dest.EnderDest.fone = u"+33 1 4000 0000"_s;

    TRetirada& ret = n.Retirada;
    // The pickup place is identified by a CNPJ of 14 digits and the delivery place below by a CPF
    // of 11, so the same field is written as each of its two elements. The two authorised readers
    // further down do likewise.
    ret.CNPJCPF = u"11222333000181"_s;
    ret.xNome = u"Depósito Norvane"_s;
    ret.xLgr = u"Rua do Depósito"_s;
    ret.nro = u"10"_s;
    ret.xBairro = u"Brás"_s;
    ret.cMun = 3550308;
    ret.xMun = u"São Paulo"_s;
    ret.UF = u"SP"_s;
    // Held as a number, the postal code 03012000 loses its leading zero; the written text needs
    // all eight digits for the schema to accept it.
    ret.CEP = 3012000;
    ret.cPais = 1058;
    ret.xPais = u"BRASIL"_s;
    ret.IE = u"ISENTO"_s;
    TEntrega& ent = n.Entrega;
    ent.CNPJCPF = u"11144477735"_s;
    ent.xNome = u"Porto de Santos"_s;
    ent.xLgr = u"Avenida Portuária"_s;
    ent.nro = u"S/N"_s;
    ent.xBairro = u"Centro"_s;
    ent.cMun = 3548500;
    ent.xMun = u"Santos"_s;
    ent.UF = u"SP"_s;
    ent.Email = u"porto@santos.sp.gov.br"_s;
    // The schema takes digits only here, so the dots must be gone from the written text. The same
    // holds for the CEST of item 1.
    ent.IE = u"633.009.380.112"_s;
    n.autXML.New().CNPJCPF = u"11144477735"_s;
    n.autXML.New().CNPJCPF = u"11222333000181"_s;

    // Item 1: every tax of a goods item, an import declaration, an export
    // detail and a batch.
    TDetCollectionItem& d1 = n.Det[0];
    d1.Prod.CFOP = u"7101"_s;
    d1.Prod.NVE.New().NVE = u"AA0001"_s;
    d1.Prod.CEST = u"28.038.00"_s;
    d1.Prod.indEscala = ieRelevante;
    d1.Prod.cBenef = u"SP000001"_s;
    d1.Prod.EXTIPI = u"01"_s;
    // Freight, insurance, discount and other charges of 3, 1, 2 and 0.50 stand only in this item,
    // and come back unchanged in the totals.
    d1.Prod.vFrete = R(3);
    d1.Prod.vSeg = R(1);
    d1.Prod.vDesc = R(2);
    d1.Prod.vOutro = R(0.5);
    d1.Prod.xPed = u"PED-889"_s;
    d1.Prod.nItemPed = u"12"_s;
    TDICollectionItem& di = d1.Prod.DI.New();
    di.nDi = u"2612345678"_s;
    di.dDi = dia(2026, 2, 1);
    di.xLocDesemb = u"Santos"_s;
    di.UFDesemb = u"SP"_s;
    di.dDesemb = dia(2026, 2, 3);
    di.tpViaTransp = tvMaritima;
    di.vAFRMM = R(25);
    di.tpIntermedio = tiContaPropria;
    di.cExportador = u"EXP-01"_s;
    // Two additions in the same declaration, the second without a discount, so the optional
    // element is written in one and absent from the other.
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = u"FAB-01"_s;
    adi.vDescDI = R(1);
    TAdiCollectionItem& adi2 = di.adi.New();
    adi2.nAdicao = 2;
    adi2.nSeqAdi = 1;
    adi2.cFabricante = u"FAB-02"_s;
    TdetExportCollectionItem& ex = d1.Prod.detExport.New();
    ex.nRE = u"000000000000"_s;
    ex.chNFe = chave(55, 78);
    ex.qExport = R(2);
    TRastroCollectionItem& lote = d1.Prod.rastro.New();
    lote.nLote = u"L2026-01"_s;
    lote.qLote = R(2);
    lote.dFab = dia(2026, 1, 2);
    lote.dVal = dia(2028, 1, 2);
    TImposto& im = d1.Imposto;
    im.vTotTrib = R(20);
    im.ICMS.CST = cst00;
    im.ICMS.modBC = dbiValorOperacao;
    im.ICMS.vBC = R(91);
    im.ICMS.pICMS = R(18);
    im.ICMS.vICMS = R(16.38);
    im.IPI.CST = ipi50;
    im.IPI.vBC = R(91);
    im.IPI.pIPI = R(5);
    im.IPI.vIPI = R(4.55);
    im.II.vBc = R(91);
    im.II.vDespAdu = R(5);
    im.II.vII = R(9.1);
    im.II.vIOF = R(0.5);
    im.PIS.CST = pis01;
    im.PIS.vBC = R(91);
    im.PIS.pPIS = R(1.65);
    im.PIS.vPIS = R(1.5);
    // PIS by substitution uses the rate (1.65% of 91 is 1.50), and COFINS by substitution the
    // quantity (2 × 1.00), so one item shows both forms.
    im.PISST.vBc = R(91);
    im.PISST.pPis = R(1.65);
    im.PISST.vPIS = R(1.5);
    im.COFINS.CST = cof01;
    im.COFINS.vBC = R(91);
    im.COFINS.pCOFINS = R(7.6);
    im.COFINS.vCOFINS = R(6.92);
    im.COFINSST.qBCProd = R(2);
    im.COFINSST.vAliqProd = R(1);
    im.COFINSST.vCOFINS = R(2);
    im.ICMSUFDest.vBCUFDest = R(91);
    im.ICMSUFDest.pICMSUFDest = R(18);
    // With an interstate rate of 4% the difference is 18 - 4 = 14%, and 14% of 91 is 12.74.
    im.ICMSUFDest.pICMSInter = R(4);
    im.ICMSUFDest.pICMSInterPart = R(100);
    im.ICMSUFDest.vICMSUFDest = R(12.74);
    // Half of the goods are returned, and with them half of the IPI of 4.55, taken as 2.27.
    d1.pDevol = R(50);
    d1.vIPIDevol = R(2.27);
    d1.infAdProd = u"Exemplar autografado"_s;

    // Item 2: a new vehicle.
    TveicProd& v = AdicionarItem(n, 2).Prod.veicProd;
    // Vehicle, medicine, weapon and fuel are alternatives in the schema, so each has an item of
    // its own and no item holds two of them.
    v.tpOP = toVendaDireta;
    v.chassi = u"9BWZZZ377VT004251"_s;
    v.cCor = u"01"_s;
    v.xCor = u"Branco"_s;
    v.pot = u"110"_s;
    v.Cilin = u"1600"_s;
    v.pesoL = u"1000"_s;
    v.pesoB = u"1200"_s;
    v.nSerie = u"123456789"_s;
    v.tpComb = u"16"_s;
    v.nMotor = u"MOTOR123"_s;
    v.CMT = u"1.5000"_s;
    v.dist = u"2500"_s;
    // The model year may be one ahead of the year of manufacture, as here.
    v.anoMod = 2026;
    v.anoFab = 2025;
    v.tpPint = u"M"_s;
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = u"N"_s;
    v.condVeic = cvAcabado;
    v.cMod = u"123456"_s;
    v.cCorDENATRAN = u"02"_s;
    v.lota = 5;
    v.tpRest = 0;
    // Item 3: a medicine.
    TmedCollectionItem& med = AdicionarItem(n, 3).Prod.med.New();
    med.cProdANVISA = u"1234567890123"_s;
    med.vPMC = R(59.9);
    // Item 4: a weapon.
    TarmaCollectionItem& arma = AdicionarItem(n, 4).Prod.arma.New();
    arma.tpArma = taUsoPermitido;
    arma.nSerie = u"AR-1"_s;
    arma.nCano = u"CN-1"_s;
    arma.descr = u"Pistola de ar comprimido"_s;
    // Item 5: fuel with CIDE and pump.
    TComb& c = AdicionarItem(n, 5).Prod.comb;
    c.cProdANP = 210203001;
    c.descANP = u"GLP"_s;
    c.pGLP = R(100);
    c.vPart = R(4.2);
    c.CODIF = u"123456"_s;
    c.qTemp = R(13);
    c.UFcons = u"SP"_s;
    // The contribution is 13 units at 0.10, which gives 1.30; the same 13 is the difference
    // between the two pump readings below, 1013 - 1000.
    c.CIDE.qBCProd = R(13);
    c.CIDE.vAliqProd = R(0.1);
    c.CIDE.vCIDE = R(1.3);
    c.encerrante.nBico = 1;
    c.encerrante.nBomba = 2;
    c.encerrante.nTanque = 3;
    c.encerrante.vEncIni = R(1000);
    c.encerrante.vEncFin = R(1013);
    // Item 6: a service.
    TDetCollectionItem& s = AdicionarItem(n, 6);
    // A service carries ISSQN in place of ICMS: 5% of 91 is 4.55. Its NCM is 00, and its CFOP
    // stays in the 7000 range to match the destination.
    s.Prod.NCM = u"00"_s;
    s.Prod.CFOP = u"7949"_s;
    s.Imposto.ISSQN.cListServ = u"14.01"_s;
    s.Imposto.ISSQN.vBC = R(91);
    s.Imposto.ISSQN.vAliq = R(5);
    s.Imposto.ISSQN.vISSQN = R(4.55);
    s.Imposto.ISSQN.cMunFG = 3550308;
    s.Imposto.ISSQN.indISS = iiExportacao;
    s.Imposto.ISSQN.indIncentivo = iiNao;

    TICMSTot& t = n.Total.ICMSTot;
    t.vBC = R(91);
    t.vICMS = R(16.38);
    t.vICMSUFDest = R(12.74);
    // 455 is five times 91, one for each item of goods; the 91 of the service is counted in the
    // ISSQN totals instead.
    t.vProd = R(455);
    t.vFrete = R(3);
    t.vSeg = R(1);
    t.vDesc = R(2);
    t.vII = R(9.1);
    t.vIPI = R(4.55);
    t.vIPIDevol = R(2.27);
    t.vPIS = R(1.5);
    t.vCOFINS = R(6.92);
    t.vOutro = R(0.5);
    t.vNF = R(476.05);
    t.vTotTrib = R(20);
    TISSQNtot& is = n.Total.ISSQNtot;
    is.vServ = R(91);
    is.vBC = R(91);
    is.vISS = R(4.55);
    is.dCompet = dia(2026, 3, 5);
    is.cRegTrib = RTISSMEEPP;
    n.Total.retTrib.vRetPIS = R(0.59);
    // Withholdings on the service's 91: PIS at 0.65% is 0.59, and income tax at 1.5% is 1.37.
    n.Total.retTrib.vIRRF = R(1.37);
    n.Total.retTrib.vBCIRRF = R(91);

    TTransp& tr = n.Transp;
    tr.modFrete = mfContaDestinatario;
    tr.Transporta = {u"11444777000161"_s, u"Transportes Rápidos Ltda"_s, u"ISENTO"_s, u"Rua das Cargas, 5"_s,
                     u"Guarulhos"_s, u"SP"_s};
    tr.retTransp.vServ = R(30);
    tr.retTransp.vBCRet = R(30);
    tr.retTransp.pICMSRet = R(12);
    // 12% of the 30 charged for the transport service.
    tr.retTransp.vICMSRet = R(3.6);
    tr.retTransp.CFOP = u"5353"_s;
    tr.retTransp.cMunFG = 3518800;
    static_cast<TVeiculo&>(tr.veicTransp) = {u"ABC1D23"_s, u"SP"_s, u"12345678"_s};
    // The first trailer has no carrier registration and the second has one, so the optional
    // element is seen both absent and present.
    static_cast<TVeiculo&>(tr.Reboque.New()) = {u"XYZ9K87"_s, u"SP"_s, QString()};
    static_cast<TVeiculo&>(tr.Reboque.New()) = {u"QWE4R56"_s, u"PR"_s, u"87654321"_s};
    TVolCollectionItem& vol = tr.Vol.New();
    vol.qVol = 3;
    vol.esp = u"CAIXA"_s;
    vol.marca = u"NORVANE"_s;
    vol.nVol = u"1-3"_s;
    vol.pesoL = R(12.5);
    vol.pesoB = R(13.25);
    vol.Lacres.New().nLacre = u"LAC-01"_s;
    vol.Lacres.New().nLacre = u"LAC-02"_s;

    // Number, original value, discount and net value. The net value, the single duplicate and the
    // single payment are all equal to the document's 476.05.
    n.Cobr.Fat = {u"1234"_s, R(476.05), R(0), R(476.05)};
    TDupCollectionItem& dup = n.Cobr.Dup.New();
    dup.nDup = u"001"_s;
    dup.dVenc = dia(2026, 4, 5);
    dup.vDup = R(476.05);

    // The base document already has a payment; without this there would be two, and they would no
    // longer add up to the total.
    n.pag.Clear();
    TpagCollectionItem& p = n.pag.New();
    p.indPag = ipPrazo;
    p.tPag = fpCartaoCredito;
    p.vPag = R(476.05);
    p.tpIntegra = tiPagIntegrado;
    p.CNPJ = u"11444777000161"_s;
    p.tBand = bcMasterCard;
    p.cAut = u"AUT123456"_s;

    // The indicator and the group below go together, and the group needs both members: a CNPJ
    // without the seller's profile raises an alert.
    n.Ide.indIntermed = iiOperacaoComIntermediador;
    n.infIntermed = {u"11444777000161"_s, u"loja-norvane"_s};
    n.InfAdic.infAdFisco = u"Documento emitido por ME ou EPP"_s;
    n.InfAdic.infCpl = u"Pedido 889; entrega em 3 volumes"_s;
    TobsContCollectionItem& oc = n.InfAdic.obsCont.New();
    oc.xCampo = u"Vendedor"_s;
    oc.xTexto = u"Ana"_s;
    TobsFiscoCollectionItem& of = n.InfAdic.obsFisco.New();
    of.xCampo = u"Regime"_s;
    of.xTexto = u"Especial"_s;
    TprocRefCollectionItem& pr = n.InfAdic.procRef.New();
    pr.nProc = u"PROC-2026-1"_s;
    pr.indProc = ipSEFAZ;
    // The first two members stay empty; layout 4.00 uses the exit state, the place of embarkation
    // and the place of dispatch.
    n.exporta = {QString(), QString(), u"SP"_s, u"Porto de Santos"_s, u"Santos"_s};
    n.compra = {u"EMP-1"_s, u"PED-889"_s, u"CT-77"_s};
    n.cana.safra = u"2025/2026"_s;
    n.cana.ref = u"03/2026"_s;
    TForDiaCollectionItem& fd = n.cana.fordia.New();
    fd.dia = 1;
    fd.qtde = R(10);
    // The sugar cane sums agree: 10 in the month and 20 before make 30, and 100 less the deduction
    // of 1 leaves 99.
    n.cana.qTotMes = 10;
    n.cana.qTotAnt = 20;
    n.cana.qTotGer = 30;
    TDeducCollectionItem& de = n.cana.deduc.New();
    de.xDed = u"Taxa"_s;
    de.vDed = R(1);
    n.cana.vFor = R(100);
    n.cana.vTotDed = R(1);
    n.cana.vLiqFor = R(99);
    // The identifier and the hash are left empty because the writer supplies them from the values
    // the test gives it.
    n.infRespTec = {u"11222333000181"_s, u"Suporte Norvane"_s, u"suporte@norvane.com.br"_s, u"1133334444"_s, 0,
                    QString()};
}

} // namespace

TEST(TNFeWDocumentos, NFeCompletaAceitaPeloSchema)
{
    TNFe nfe;
    PreencherCompleta(nfe);
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas, [](TNFeW& w) {
        w.SetIdCSRT(1);
        w.SetCSRT(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s);
    });
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    EXPECT_TRUE(aceitoPeloSchema(xml));
    compararComReferencia(u"nfe_completa.xml"_s, xml);
    // The key carries the tax-office issuer, not the company.
    EXPECT_EQ(u"00000000000191"_s, nfe.infNFe.ID.mid(9, 14));
    // The hash is the only trace of the code.
    EXPECT_FALSE(xml.contains(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s));
    // The hash is worked out again from the code and the 44 digits without the "NFe" prefix, then
    // compared with the 28 characters after the opening tag, which is 10 long.
    EXPECT_EQ(HashCSRT(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s, nfe.infNFe.ID.mid(3)),
              trecho(xml, u"hashCSRT"_s).mid(10, 28));
}

TEST(TNFeWDocumentos, NFCeEmHomologacaoComQRCode)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    gerar(nfe); // the key, as the document object fills the QR code after signing
    // The query has the key without "NFe" and its other parts separated by bars, so there is no
    // ampersand and the text needs no CDATA. The second run must give the same key, or the code
    // would point to another document.
    nfe.infNFeSupl.qrCode = u"https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="_s + nfe.infNFe.ID.mid(3)
                            + u"|2|2|1|0123456789abcdef0123456789abcdef01234567";
    nfe.infNFeSupl.urlChave = u"https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"_s;
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    EXPECT_TRUE(aceitoPeloSchema(xml));
    compararComReferencia(u"nfce_homologacao.xml"_s, xml);

    // A QR code of the older form, whose query holds ampersands, goes in a CDATA section.
    nfe.infNFeSupl.qrCode = u"https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?chNFe=1&nVersao=100&tpAmb=2"_s;
    EXPECT_TRUE(gerar(nfe).contains(u"<qrCode><![CDATA[https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?"
                                    "chNFe=1&nVersao=100&tpAmb=2]]></qrCode>"_s));
}

// The protocol texts come from the authority: escaped, so that the stored
// file stays well formed whatever they hold.
TEST(TNFeWDocumentos, EnvelopeComProtocoloEscapado)
{
    TNFe nfe;
    PreencherNFe(nfe);
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = taProducao;
    p.verAplic = u"SP_NFE_PL009_V4"_s;
    p.chNFe = u"35260311222333000181550010000012341123456785"_s;
    p.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 8, 1);
    p.nProt = u"135260000012345"_s;
    p.digVal = u"ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk="_s;
    p.cStat = 100;
    p.xMotivo = u"A\"&<B"_s;
    p.cMsg = 200;
    p.xMsg = u"Mensagem & <aviso>"_s;
    const QString xml = gerar(nfe);
    EXPECT_TRUE(xml.startsWith(u"<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe "_s));
    // Compared up to the closing tag of the envelope, which fixes the order of the protocol's
    // fields and the place of the zone offset.
    EXPECT_TRUE(xml.endsWith(
        u"</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
        "<chNFe>35260311222333000181550010000012341123456785</chNFe><dhRecbto>2026-03-05T14:08:01"_s
        + FusoHorarioSistema()
        + u"</dhRecbto><nProt>135260000012345</nProt><digVal>ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=</digVal><cStat>100"
          "</cStat><xMotivo>A&quot;&amp;&lt;B</xMotivo><cMsg>200</cMsg><xMsg>Mensagem &amp; &lt;aviso&gt;</xMsg>"
          "</infProt></protNFe></nfeProc>"_s))
        << txt(xml.right(400));
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "nfeProc.xml", nullptr, XML_PARSE_NONET);
    // The result is only recorded and not asserted, because xmlFreeDoc accepts a null pointer.
    EXPECT_NE(nullptr, doc);
    xmlFreeDoc(doc);
}

// Older layouts: dates without a zone, references before tpImp, rates with
// two decimals (2.00) or four (3.10).
TEST(TNFeWDocumentos, VersoesAnteriores)
{
    for (const double versao : {2.00, 3.10}) {
        TNFe nfe;
        PreencherNFe(nfe);
        nfe.infNFe.SetVersao(versao);
        nfe.Ide.indPag = ipVista;
        // 30 December 1899 is day zero of TDateTime, so this value stands for a time of day alone,
        // 15:30.
        nfe.Ide.hSaiEnt = TDateTime::fromParts(1899, 12, 30, 15, 30, 0);
        nfe.Ide.NFref.New().refNFe = chave(55, 77);
        TDetCollectionItem& d = nfe.Det[0];
        // Emptied to show the difference from 4.00, where the run would fill it in; here it has to
        // stay empty, as the last check demands.
        d.Prod.cEANTrib.clear();
        d.Imposto.ICMS.CST = cst00;
        d.Imposto.ICMS.modBC = dbiValorOperacao;
        d.Imposto.ICMS.vBC = R(91);
        d.Imposto.ICMS.pICMS = R(18);
        d.Imposto.ICMS.vICMS = R(16.38);
        d.Imposto.IPI.CST = ipi50;
        d.Imposto.IPI.clEnq = u"ABC"_s;
        d.Imposto.IPI.vBC = R(91);
        d.Imposto.IPI.pIPI = R(5);
        d.Imposto.IPI.vIPI = R(4.55);
        const QString nome = versao < 3 ? u"nfe_v200.xml"_s : u"nfe_v310.xml"_s;
        QStringList alertas;
        // The text of these layouts is checked against the reviewed reference alone, so a change
        // of the reference needs a careful look.
        compararComReferencia(nome, gerar(nfe, &alertas));
        EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
        // The run may alter the recipient's indicator: 2.00 ends with inContribuinte and 3.10 with
        // inNaoContribuinte. The comparison is exact because both sides come from the same
        // literal.
        EXPECT_EQ(versao < 3.10 ? inContribuinte : inNaoContribuinte, nfe.Dest.indIEDest);
        EXPECT_TRUE(nfe.Det[0].Prod.cEANTrib.isEmpty()); // "SEM GTIN" only from 4.00
    }
}
