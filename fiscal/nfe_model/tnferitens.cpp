// The second half of the NF-e reader: the items with their product and tax
// groups, and the groups from the totals to the technical responsible.
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/textodecimal.h"
#include "fiscal/nfe_model/tnfer.h"

namespace nvx::nfe {

namespace {

// Its length also matters: cortarItem adds FimItem.size() so that the cut takes in the closing tag
// itself.
const QLatin1StringView FimItem{"</det>"};

// Where the first item of the normalised text opens: "<det" followed by a
// blank, ">" or "/", whatever its attributes; -1 when none.
qsizetype inicioItem(QStringView s, qsizetype de = 0)
{
    // Resuming at p + 4 skips longer names that share the prefix. In <detExport> the character
    // after "<det" is E, so the search goes on, while "<det nItem=" stops it.
    for (qsizetype p = s.indexOf(u"<det", de); p >= 0; p = s.indexOf(u"<det", p + 4)) {
        // A text that ends right after "<det" gives a null QChar, which matches none of the three
        // characters. The bounds test keeps s[p + 4] from reading past the end.
        const QChar c = p + 4 < s.size() ? s[p + 4] : QChar();
        if (c == u' ' || c == u'>' || c == u'/')
            return p;
    }
    return -1;
}

// The first item of the text, from its opening tag to the end of its closing
// tag (an empty item is its one tag); empty when there is none.
QStringView cortarItem(QStringView s)
{
    // Nothing is copied: the result points into the same buffer as s. LerItens relies on this when
    // it works out by pointer difference where the item ended.
    const qsizetype inicio = inicioItem(s);
    if (inicio < 0)
        return {};
    // A ">" preceded by "/" means the opening tag closes itself, as in <det nItem="3"/>. That tag
    // is then the whole item, and searching on for </det> would swallow the item after it.
    const qsizetype fimAbertura = s.indexOf(u'>', inicio);
    if (fimAbertura > 0 && s[fimAbertura - 1] == u'/')
        return s.sliced(inicio, fimAbertura + 1 - inicio);
    const qsizetype fim = s.indexOf(FimItem, inicio);
    // The empty view returned here is the same answer as for no item at all, and it is what ends
    // the loop in LerItens.
    if (fim < 0)
        return {};
    return s.sliced(inicio, fim + FimItem.size() - inicio);
}

// Strict integer reading for values that must be present. Surrounding blanks are dropped, so " 12
// " gives 12, but an empty text, "1a" or a number too large for int throws EConvertError. The
// message quotes the text as it came, before trimming, and oQue must be UTF-8.
int inteiroOuErro(const QString& texto, const QString& tag, const char* oQue)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QString::fromUtf8("%1 inválido na tag <%2>: \"%3\"")
                                .arg(QString::fromUtf8(oQue), tag, texto));
    return v;
}

} // namespace

// Goes through Int so that the table lookup sees the number without padding: "01" in the XML
// reaches the conversion as "1". The ok flag is dropped, so an unknown code yields whatever the
// conversion returns for it. The template body is in this source file, so another one cannot
// instantiate it from the header alone.
template <class E>
E TNFeR::CodNumero(E (*conversao)(bool&, const QString&), const char* tag) const
{
    bool ok = false;
    return conversao(ok, QString::number(Int(tag)));
}

// Walks the items one at a time. The stretch from the first item to <total is cut out, and each
// pass narrows the reader's view to one item before LerItem reads it, so a tag missing from one
// item cannot be picked up from the next. The whole document is put back as the view at the end.
void TNFeR::LerItens()
{
    const QStringView documento = Leitor.ArquivoVista();
    const qsizetype inicio = inicioItem(documento);
    const qsizetype total = documento.indexOf(QLatin1StringView("<total"));
    // Items with no total after them mean a text that was cut short, so nothing is read. A text
    // with neither items nor total passes this test and ends with an empty Det.
    if (total < 0 && inicio >= 0)
        throw EXMLIncompleto(QString::fromUtf8(": grupo total não encontrado"));
    QStringView s;
    // When the total comes before the first item, s stays empty and the loop below runs zero
    // times.
    if (inicio >= 0 && total > inicio)
        s = documento.sliced(inicio, total - inicio);
    // The copy is made only when the stretch holds a CR LF pair; otherwise the loop works straight
    // on the reader's text. The copy sits in a member because s, c and the reader's view all point
    // into it during the loop, so FItensSemQuebras must not change until the loop ends.
    if (s.contains(u"\r\n")) {
        FItensSemQuebras = s.toString();
        FItensSemQuebras.remove(QStringLiteral("\r\n"));
        s = FItensSemQuebras;
    }

    // Emptied before the loop, so reading a second document into the same model does not append to
    // the items of the first.
    NFe.Det.Clear();
    // The leading blank ties the match to the start of an attribute name, so a longer name that
    // merely ends in nItem is not taken for it.
    const QString nItem = QStringLiteral(" nItem=\"");
    for (QStringView c = cortarItem(s); !c.isEmpty(); c = cortarItem(s)) {
        Leitor.SetArquivoVista(c);
        // The number is the nItem attribute of the item's opening tag.
        const QStringView abertura = c.first(c.indexOf(u'>') + 1);
        // With <det nItem="12"> p is 4 and the pattern is 8 long, so the value starts at 12 and
        // the closing quote f is at 14. The length f - p - 8 is then 2, which gives "12".
        const qsizetype p = abertura.indexOf(nItem);
        const qsizetype f = p < 0 ? -1 : abertura.indexOf(u'"', p + nItem.size());
        // Covers both a missing attribute and a value whose quote is not closed inside the opening
        // tag.
        if (f < 0)
            throw EConvertError(QString::fromUtf8("Número do item inválido na tag <det>: \"%1\"")
                                    .arg(abertura.toString()));
        const QString numero = abertura.sliced(p + nItem.size(), f - p - nItem.size()).toString();
        // Converted before Det.New(), so a bad number throws without leaving a half-made item in
        // the list.
        const int n = inteiroOuErro(numero, QStringLiteral("det"), "Número do item");
        // Drops everything up to the end of this item. c.data() - s.data() is the item's offset
        // inside s: an item of 40 characters at offset 2 removes 42. Without this step cortarItem
        // would return the same item for ever.
        s = s.sliced(c.data() - s.data() + c.size());

        // The item becomes the level 1 group, one above the level 2 groups that LerItem extracts.
        Leitor.rExtrai(1, u"det", u"det");
        TDetCollectionItem& item = NFe.Det.New();
        // The number comes from the attribute and not from the position in the list, so gaps or an
        // unusual order in the XML are kept.
        item.Prod.nItem = n;
        LerItem(item);
    }
    // The readers of the later groups, such as LerTotal and LerTransporte, look for level 1 groups
    // outside the items, so they need the full text back.
    Leitor.SetArquivoVista(documento);
}

// Expects the item to be the reader's current group. Str and the other field readers take no group
// argument and work on whichever group was extracted last, so infAdProd has to be read before the
// first Extrai.
void TNFeR::LerItem(TDetCollectionItem& item)
{
    item.infAdProd = Str("infAdProd");
    if (Extrai(2, "prod"))
        LerProduto(item.Prod);
    if (Extrai(2, "imposto"))
        LerImpostos(item);
    // pDevol belongs to impostoDevol itself and is read before moving into its IPI child, which
    // holds the amount.
    if (Extrai(2, "impostoDevol")) {
        item.pDevol = Dec("pDevol");
        if (Extrai(3, "IPI"))
            item.vIPIDevol = Dec("vIPIDevol");
    }
}

// Reads the plain fields while prod is still the current group and goes into its level 3 children
// afterwards. A new plain field belongs above the first Extrai, or it would be looked up inside a
// child group.
void TNFeR::LerProduto(TProd& prod)
{
    const double versao = NFe.infNFe.Versao();
    prod.cProd = Str("cProd");
    prod.cEAN = Str("cEAN");
    prod.xProd = Str("xProd");
    prod.NCM = Str("NCM");
    prod.CEST = Str("CEST");
    // For older layouts these three fields are not assigned at all and keep what the item already
    // held.
    if (versao >= 4) {
        prod.indEscala = Cod(TextoParaIndEscala, "indEscala");
        prod.CNPJFab = Str("CNPJFab");
        prod.cBenef = Str("cBenef");
    }
    prod.EXTIPI = Str("EXTIPI");
    prod.CFOP = Esp("CFOP");
    prod.uCom = Str("uCom");
    prod.qCom = Dec("qCom");
    // Unit prices go through Dbl, while quantities and amounts go through Dec, so the prices are
    // not passed through Currency on the way.
    prod.vUnCom = Dbl("vUnCom");
    prod.vProd = Dec("vProd");
    prod.cEANTrib = Str("cEANTrib");
    prod.uTrib = Str("uTrib");
    prod.qTrib = Dec("qTrib");
    prod.vUnTrib = Dbl("vUnTrib");
    prod.vFrete = Dec("vFrete");
    prod.vSeg = Dec("vSeg");
    prod.vDesc = Dec("vDesc");
    prod.vOutro = Dec("vOutro");
    bool ok = false;
    // The indicator is read as a number and turned back into text before the lookup, so the
    // conversion receives a normalised numeral and not the raw characters.
    prod.IndTot = TextoParaIndicadorTotal(ok, TextoDouble(Dbl("indTot")));
    prod.xPed = Str("xPed");
    prod.nItemPed = Str("nItemPed");
    prod.nRECOPI = Str("nRECOPI");
    prod.nFCI = Str("nFCI");

    // The repeated groups of this reader follow one pattern: clear the list, ask for occurrence 1,
    // 2, 3 and so on, and stop at the first that is not found. With two NVE tags the third request
    // fails and the list holds two entries; with none it ends up empty.
    prod.NVE.Clear();
    for (int i = 1; Extrai(3, "NVE", i); ++i)
        prod.NVE.New().NVE = Str("NVE");

    prod.DI.Clear();
    // The fields of the declaration are read before its adi children, since extracting an adi
    // replaces the current group. The next pass asks for the following DI at level 3 again.
    for (int i = 1; Extrai(3, "DI", i); ++i) {
        TDICollectionItem& di = prod.DI.New();
        di.nDi = Str("nDI");
        di.dDi = Data(tcDat, "dDI");
        di.xLocDesemb = Str("xLocDesemb");
        di.UFDesemb = Str("UFDesemb");
        di.dDesemb = Data(tcDat, "dDesemb");
        di.tpViaTransp = CodNumero(TextoParaTipoViaTransp, "tpViaTransp");
        di.vAFRMM = Dec("vAFRMM");
        di.tpIntermedio = CodNumero(TextoParaTipoIntermedio, "tpIntermedio");
        di.CNPJ = Leitor.rCampoCNPJCPF();
        di.UFTerceiro = Str("UFTerceiro");
        di.cExportador = Str("cExportador");
        di.adi.Clear();
        for (int j = 1; Extrai(4, "adi", j); ++j) {
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = Int("nAdicao");
            adi.nSeqAdi = Int("nSeqAdic");
            adi.cFabricante = Str("cFabricante");
            adi.vDescDI = Dec("vDescDI");
            adi.nDraw = Str("nDraw");
        }
    }

    prod.detExport.Clear();
    for (int i = 1; Extrai(3, "detExport", i); ++i) {
        TdetExportCollectionItem& exp = prod.detExport.New();
        exp.nDraw = Str("nDraw");
        // nDraw is a field of detExport itself and so is read first. The three fields below are
        // looked up after the move to exportInd, whose result is not tested.
        Extrai(4, "exportInd");
        exp.nRE = Str("nRE");
        exp.chNFe = Str("chNFe");
        exp.qExport = Dec("qExport");
    }

    prod.rastro.Clear();
    for (int i = 1; Extrai(3, "rastro", i); ++i) {
        TRastroCollectionItem& r = prod.rastro.New();
        r.nLote = Str("nLote");
        r.qLote = Dec("qLote");
        r.dFab = Data(tcDat, "dFab");
        r.dVal = Data(tcDat, "dVal");
        r.cAgreg = Str("cAgreg");
    }

    prod.med.Clear();
    // There is no layout test here: the lot fields, the exemption reason and the price are all
    // requested, whichever of them the document carries.
    for (int i = 1; Extrai(3, "med", i); ++i) {
        TmedCollectionItem& m = prod.med.New();
        m.cProdANVISA = Str("cProdANVISA");
        m.xMotivoIsencao = Str("xMotivoIsencao");
        m.nLote = Str("nLote");
        m.qLote = Dec("qLote");
        m.dFab = Data(tcDat, "dFab");
        m.dVal = Data(tcDat, "dVal");
        m.vPMC = Dec("vPMC");
    }

    prod.arma.Clear();
    for (int i = 1; Extrai(3, "arma", i); ++i) {
        TarmaCollectionItem& a = prod.arma.New();
        a.tpArma = Cod(TextoParaTipoArma, "tpArma");
        a.nSerie = Str("nSerie");
        a.nCano = Str("nCano");
        a.descr = Str("descr");
    }

    // At most one of these per product, so there is no list to clear. When the group is absent
    // prod.veicProd is left as it was. Power, weights and displacement stay as text, exactly as
    // written in the XML.
    if (Extrai(3, "veicProd")) {
        TveicProd& v = prod.veicProd;
        v.tpOP = Cod(TextoParaTipoOperacao, "tpOp");
        v.chassi = Str("chassi");
        v.cCor = Str("cCor");
        v.xCor = Str("xCor");
        v.pot = Str("pot");
        v.Cilin = Str("cilin");
        v.pesoL = Str("pesoL");
        v.pesoB = Str("pesoB");
        v.nSerie = Str("nSerie");
        v.tpComb = Str("tpComb");
        v.nMotor = Str("nMotor");
        v.CMT = Str("CMT");
        v.dist = Str("dist");
        v.anoMod = Int("anoMod");
        v.anoFab = Int("anoFab");
        v.tpPint = Str("tpPint");
        v.tpVeic = Int("tpVeic");
        v.espVeic = Int("espVeic");
        v.VIN = Str("VIN");
        v.condVeic = Cod(TextoParaCondicaoVeiculo, "condVeic");
        v.cMod = Str("cMod");
        v.cCorDENATRAN = Str("cCorDENATRAN");
        v.lota = Int("lota");
        v.tpRest = Int("tpRest");
    }

    if (Extrai(3, "comb"))
        LerCombustivel(prod.comb);
}

// Fields of comb first, then its level 4 children, for the same reason as in LerProduto.
void TNFeR::LerCombustivel(TComb& comb)
{
    comb.cProdANP = Int("cProdANP");
    comb.pMixGN = Dec("pMixGN");
    comb.pGLP = Dec("pGLP");
    comb.pGNn = Dec("pGNn");
    comb.pGNi = Dec("pGNi");
    comb.vPart = Dec("vPart");
    comb.qTemp = Dec("qTemp");
    comb.descANP = Str("descANP");
    comb.CODIF = Esp("CODIF");
    comb.UFcons = Str("UFCons");
    // The state of consumption given in comb serves as a default for ICMSCons. If that group is
    // present, its own UFCons replaces the value at the end of this method.
    comb.ICMSCons.UFcons = comb.UFcons;
    if (Extrai(4, "CIDE")) {
        comb.CIDE.qBCProd = Dec("qBCProd");
        comb.CIDE.vAliqProd = Dec("vAliqProd");
        comb.CIDE.vCIDE = Dec("vCIDE");
    }
    if (Extrai(4, "encerrante")) {
        comb.encerrante.nBico = Int("nBico");
        comb.encerrante.nBomba = Int("nBomba");
        comb.encerrante.nTanque = Int("nTanque");
        comb.encerrante.vEncIni = Dec("vEncIni");
        comb.encerrante.vEncFin = Dec("vEncFin");
    }
    if (Extrai(4, "ICMSComb")) {
        comb.ICMS.vBCICMS = Dec("vBCICMS");
        comb.ICMS.vICMS = Dec("vICMS");
        comb.ICMS.vBCICMSST = Dec("vBCICMSST");
        comb.ICMS.vICMSST = Dec("vICMSST");
    }
    if (Extrai(4, "ICMSInter")) {
        comb.ICMSInter.vBCICMSSTDest = Dec("vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = Dec("vICMSSTDest");
    }
    if (Extrai(4, "ICMSCons")) {
        comb.ICMSCons.vBCICMSSTCons = Dec("vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = Dec("vICMSSTCons");
        comb.ICMSCons.UFcons = Str("UFCons");
    }
}

// The caller has extracted the outer ICMS group, and the fields are sought by tag alone whatever
// the inner group is called. One pass therefore serves all the tax situations. CST must be read
// before the end of the method, where it may be refined.
void TNFeR::LerICMS(TICMS& icms)
{
    icms.orig = Cod(TextoParaOrigemMercadoria, "orig");
    icms.CST = Cod(TextoParaCSTICMS, "CST");
    icms.modBC = Cod(TextoParaDeterminacaoBaseIcms, "modBC");
    icms.modBCST = Cod(TextoParaDeterminacaoBaseIcmsST, "modBCST");
    icms.motDesICMS = Cod(TextoParaMotivoDesoneracao, "motDesICMS");
    // CSOSN takes the numeric route of CodNumero, while the codes above are looked up by their raw
    // text.
    icms.CSOSN = CodNumero(TextoParaCSOSN, "CSOSN");
    icms.UFST = Str("UFST");
    // Pairs an XML tag with the member it fills. Supporting another amount takes one more row in
    // the table, with no change to the loop.
    struct Campo {
        const char* tag;
        Currency TICMS::*valor;
    };
    static constexpr Campo campos[] = {
        {"pRedBC", &TICMS::pRedBC},         {"vBC", &TICMS::vBC},
        {"pICMS", &TICMS::pICMS},           {"vICMSOp", &TICMS::vICMSOp},
        {"pDif", &TICMS::pDif},             {"vICMSDif", &TICMS::vICMSDif},
        {"vICMS", &TICMS::vICMS},           {"vBCFCP", &TICMS::vBCFCP},
        {"pFCP", &TICMS::pFCP},             {"vFCP", &TICMS::vFCP},
        {"pMVAST", &TICMS::pMVAST},         {"pRedBCST", &TICMS::pRedBCST},
        {"vBCST", &TICMS::vBCST},           {"pICMSST", &TICMS::pICMSST},
        {"vICMSST", &TICMS::vICMSST},       {"vBCFCPST", &TICMS::vBCFCPST},
        {"pFCPST", &TICMS::pFCPST},         {"vFCPST", &TICMS::vFCPST},
        {"pBCOp", &TICMS::pBCOp},           {"vBCSTRet", &TICMS::vBCSTRet},
        {"vICMSSTRet", &TICMS::vICMSSTRet}, {"vICMSDeson", &TICMS::vICMSDeson},
        {"vBCFCPSTRet", &TICMS::vBCFCPSTRet}, {"pFCPSTRet", &TICMS::pFCPSTRet},
        {"vFCPSTRet", &TICMS::vFCPSTRet},   {"pST", &TICMS::pST},
        {"pCredSN", &TICMS::pCredSN},       {"vCredICMSSN", &TICMS::vCredICMSSN},
        {"vBCSTDest", &TICMS::vBCSTDest},   {"vICMSSTDest", &TICMS::vICMSSTDest},
        {"pRedBCEfet", &TICMS::pRedBCEfet}, {"vBCEfet", &TICMS::vBCEfet},
        {"pICMSEfet", &TICMS::pICMSEfet},   {"vICMSEfet", &TICMS::vICMSEfet},
        {"vICMSSubstituto", &TICMS::vICMSSubstituto},
    };
    // The whole table is assigned on each call, whichever inner group is present, so a row whose
    // tag is absent receives what Dec returns for a missing tag.
    for (const Campo& c : campos)
        icms.*c.valor = Dec(c.tag);
    // The inner group tells the partition and the retained-ICMS repasse apart.
    if (Extrai(4, "ICMSPart")) {
        // The XML carries the same CST in the common group and in ICMSPart, so the code alone
        // cannot tell them apart. A CST 10 found inside ICMSPart becomes cstPart10, while other
        // codes than 10 and 90 stay as read.
        if (icms.CST == cst10)
            icms.CST = cstPart10;
        else if (icms.CST == cst90)
            icms.CST = cstPart90;
    } else if (Extrai(4, "ICMSST")) {
        // Tested only when there is no ICMSPart. Here 41 and 60 become their repasse variants, and
        // the remaining codes are left alone.
        if (icms.CST == cst41)
            icms.CST = cstRep41;
        else if (icms.CST == cst60)
            icms.CST = cstRep60;
    }
}

// Each tax is an optional level 3 group, and an absent one leaves its part of the model untouched.
// Several taxes share tag names such as vBC and CST, so the fields must be read directly after the
// Extrai of their own group.
void TNFeR::LerImpostos(TDetCollectionItem& item)
{
    TImposto& imp = item.Imposto;
    imp.vTotTrib = Dec("vTotTrib");
    if (Extrai(3, "ICMS"))
        LerICMS(imp.ICMS);
    if (Extrai(3, "ICMSUFDest")) {
        TICMSUFDest& u = imp.ICMSUFDest;
        u.vBCUFDest = Dec("vBCUFDest");
        u.vBCFCPUFDest = Dec("vBCFCPUFDest");
        u.pFCPUFDest = Dec("pFCPUFDest");
        u.pICMSUFDest = Dec("pICMSUFDest");
        u.pICMSInter = Dec("pICMSInter");
        u.pICMSInterPart = Dec("pICMSInterPart");
        u.vFCPUFDest = Dec("vFCPUFDest");
        u.vICMSUFDest = Dec("vICMSUFDest");
        u.vICMSUFRemet = Dec("vICMSUFRemet");
    }
    if (Extrai(3, "IPI")) {
        TIPI& ipi = imp.IPI;
        ipi.clEnq = Str("clEnq");
        ipi.CNPJProd = Str("CNPJProd");
        ipi.cSelo = Str("cSelo");
        ipi.qSelo = Int("qSelo");
        ipi.cEnq = Str("cEnq");
        // A default for an IPI group that has neither IPITrib nor IPINT: 53 for an incoming
        // document, 03 for an outgoing one. It depends on NFe.Ide.tpNF, so the identification
        // group must be read before the items.
        ipi.CST = NFe.Ide.tpNF == tnEntrada ? ipi53 : ipi03;
        // Requested at level 3 like IPI itself, and only after the fields that belong directly to
        // IPI have been read.
        if (Extrai(3, "IPITrib")) {
            ipi.CST = Cod(TextoParaCSTIPI, "CST");
            ipi.vBC = Dec("vBC");
            ipi.qUnid = Dec("qUnid");
            ipi.vUnid = Dec("vUnid");
            ipi.pIPI = Dec("pIPI");
            ipi.vIPI = Dec("vIPI");
        }
        // This group supplies nothing but the CST, so the amounts are not touched.
        if (Extrai(3, "IPINT"))
            ipi.CST = Cod(TextoParaCSTIPI, "CST");
    }
    if (Extrai(3, "II")) {
        imp.II.vBc = Dec("vBC");
        imp.II.vDespAdu = Dec("vDespAdu");
        imp.II.vII = Dec("vII");
        imp.II.vIOF = Dec("vIOF");
    }
    // Both forms of the tax are requested, by percentage (vBC, pPIS) and by quantity (qBCProd,
    // vAliqProd). The groups PISST, COFINS and COFINSST are handled the same way.
    if (Extrai(3, "PIS")) {
        imp.PIS.CST = Cod(TextoParaCSTPIS, "CST");
        imp.PIS.vBC = Dec("vBC");
        imp.PIS.pPIS = Dec("pPIS");
        imp.PIS.vPIS = Dec("vPIS");
        imp.PIS.qBCProd = Dec("qBCProd");
        imp.PIS.vAliqProd = Dec("vAliqProd");
    }
    if (Extrai(3, "PISST")) {
        imp.PISST.vBc = Dec("vBC");
        imp.PISST.pPis = Dec("pPIS");
        imp.PISST.qBCProd = Dec("qBCProd");
        imp.PISST.vAliqProd = Dec("vAliqProd");
        imp.PISST.vPIS = Dec("vPIS");
    }
    if (Extrai(3, "COFINS")) {
        imp.COFINS.CST = Cod(TextoParaCSTCOFINS, "CST");
        imp.COFINS.vBC = Dec("vBC");
        imp.COFINS.pCOFINS = Dec("pCOFINS");
        imp.COFINS.qBCProd = Dec("qBCProd");
        imp.COFINS.vAliqProd = Dec("vAliqProd");
        imp.COFINS.vCOFINS = Dec("vCOFINS");
    }
    if (Extrai(3, "COFINSST")) {
        imp.COFINSST.vBC = Dec("vBC");
        imp.COFINSST.pCOFINS = Dec("pCOFINS");
        imp.COFINSST.qBCProd = Dec("qBCProd");
        imp.COFINSST.vAliqProd = Dec("vAliqProd");
        imp.COFINSST.vCOFINS = Dec("vCOFINS");
    }
    if (Extrai(3, "ISSQN")) {
        TISSQN& iss = imp.ISSQN;
        iss.vBC = Dec("vBC");
        iss.vAliq = Dec("vAliq");
        iss.vISSQN = Dec("vISSQN");
        iss.cMunFG = Int("cMunFG");
        iss.cListServ = Str("cListServ");
        iss.cSitTrib = Cod(TextoParaISSQNSitTrib, "cSitTrib");
        iss.vDeducao = Dec("vDeducao");
        iss.vOutro = Dec("vOutro");
        iss.vDescIncond = Dec("vDescIncond");
        iss.vDescCond = Dec("vDescCond");
        iss.vISSRet = Dec("vISSRet");
        iss.indISS = Cod(TextoParaIndISS, "indISS");
        iss.cServico = Str("cServico");
        iss.cMun = Int("cMun");
        iss.cPais = Int("cPais");
        iss.nProcesso = Str("nProcesso");
        iss.indIncentivo = Cod(TextoParaIndIncentivo, "indIncentivo");
    }
}

// Without a total group the method returns and NFe.Total keeps its contents.
void TNFeR::LerTotal()
{
    if (!Extrai(1, "total"))
        return;
    TTotal& t = NFe.Total;
    if (Extrai(2, "ICMSTot")) {
        struct Campo {
            const char* tag;
            Currency TICMSTot::*valor;
        };
        // Works like the table in LerICMS, with tags resolved inside ICMSTot.
        static constexpr Campo campos[] = {
            {"vBC", &TICMSTot::vBC},           {"vICMS", &TICMSTot::vICMS},
            {"vICMSDeson", &TICMSTot::vICMSDeson}, {"vFCPUFDest", &TICMSTot::vFCPUFDest},
            {"vICMSUFDest", &TICMSTot::vICMSUFDest}, {"vICMSUFRemet", &TICMSTot::vICMSUFRemet},
            {"vFCP", &TICMSTot::vFCP},         {"vBCST", &TICMSTot::vBCST},
            {"vST", &TICMSTot::vST},           {"vFCPST", &TICMSTot::vFCPST},
            {"vFCPSTRet", &TICMSTot::vFCPSTRet}, {"vProd", &TICMSTot::vProd},
            {"vFrete", &TICMSTot::vFrete},     {"vSeg", &TICMSTot::vSeg},
            {"vDesc", &TICMSTot::vDesc},       {"vII", &TICMSTot::vII},
            {"vIPI", &TICMSTot::vIPI},         {"vIPIDevol", &TICMSTot::vIPIDevol},
            {"vPIS", &TICMSTot::vPIS},         {"vCOFINS", &TICMSTot::vCOFINS},
            {"vOutro", &TICMSTot::vOutro},     {"vNF", &TICMSTot::vNF},
            {"vTotTrib", &TICMSTot::vTotTrib},
        };
        for (const Campo& c : campos)
            t.ICMSTot.*c.valor = Dec(c.tag);
    }
    if (Extrai(2, "ISSQNtot")) {
        // vPIS and vCOFINS exist in ICMSTot as well; the group just extracted decides which of the
        // two is read.
        TISSQNtot& i = t.ISSQNtot;
        i.vServ = Dec("vServ");
        i.vBC = Dec("vBC");
        i.vISS = Dec("vISS");
        i.vPIS = Dec("vPIS");
        i.vCOFINS = Dec("vCOFINS");
        // Older layouts skip these fields, including the date, instead of reading them as empty.
        if (NFe.infNFe.Versao() >= 3) {
            i.dCompet = Data(tcDat, "dCompet");
            i.vDeducao = Dec("vDeducao");
            i.vOutro = Dec("vOutro");
            i.vDescIncond = Dec("vDescIncond");
            i.vDescCond = Dec("vDescCond");
            i.vISSRet = Dec("vISSRet");
            i.cRegTrib = Cod(TextoParaRegTribISSQN, "cRegTrib");
        }
    }
    if (Extrai(2, "retTrib")) {
        TretTrib& r = t.retTrib;
        r.vRetPIS = Dec("vRetPIS");
        r.vRetCOFINS = Dec("vRetCOFINS");
        r.vRetCSLL = Dec("vRetCSLL");
        r.vBCIRRF = Dec("vBCIRRF");
        r.vIRRF = Dec("vIRRF");
        r.vBCRetPrev = Dec("vBCRetPrev");
        r.vRetPrev = Dec("vRetPrev");
    }
}

// The freight mode, wagon and barge are direct children of transp and are read before the first
// level 2 group is extracted.
void TNFeR::LerTransporte()
{
    if (!Extrai(1, "transp"))
        return;
    TTransp& t = NFe.Transp;
    t.modFrete = Cod(TextoParaModalidadeFrete, "modFrete");
    t.vagao = Str("vagao");
    t.balsa = Str("balsa");
    if (Extrai(2, "transporta")) {
        t.Transporta.CNPJCPF = Leitor.rCampoCNPJCPF();
        t.Transporta.xNome = Str("xNome");
        t.Transporta.IE = Str("IE");
        t.Transporta.xEnder = Str("xEnder");
        t.Transporta.xMun = Str("xMun");
        t.Transporta.UF = Str("UF");
    }
    if (Extrai(2, "retTransp")) {
        t.retTransp.vServ = Dec("vServ");
        t.retTransp.vBCRet = Dec("vBCRet");
        t.retTransp.pICMSRet = Dec("pICMSRet");
        t.retTransp.vICMSRet = Dec("vICMSRet");
        t.retTransp.CFOP = Esp("CFOP");
        // Stricter than the other codes of this group: once retTransp is present, an empty or
        // non-numeric municipality raises EConvertError and stops the read.
        t.retTransp.cMunFG = inteiroOuErro(Str("cMunFG"), QStringLiteral("cMunFG"), "Número");
    }
    if (Extrai(2, "veicTransp")) {
        t.veicTransp.placa = Str("placa");
        t.veicTransp.UF = Str("UF");
        t.veicTransp.RNTC = Str("RNTC");
    }
    t.Reboque.Clear();
    for (int i = 1; Extrai(2, "reboque", i); ++i) {
        TreboqueCollectionItem& r = t.Reboque.New();
        r.placa = Str("placa");
        r.UF = Str("UF");
        r.RNTC = Str("RNTC");
    }
    t.Vol.Clear();
    for (int i = 1; Extrai(2, "vol", i); ++i) {
        TVolCollectionItem& v = t.Vol.New();
        v.qVol = Int("qVol");
        v.esp = Str("esp");
        v.marca = Str("marca");
        v.nVol = Str("nVol");
        v.pesoL = Dec("pesoL");
        v.pesoB = Dec("pesoB");
        // Lacres needs no Clear because it belongs to the volume just created. Asking for the next
        // vol at level 2 moves the reader on from the seals.
        for (int j = 1; Extrai(3, "lacres", j); ++j)
            v.Lacres.New().nLacre = Str("nLacre");
    }
}

void TNFeR::LerCobranca()
{
    // This extraction only tests for presence. The invoice and the instalments are requested at
    // level 1 too, not as children at level 2. Without cobr the method returns before the old
    // instalments are cleared.
    if (!Extrai(1, "cobr"))
        return;
    if (Extrai(1, "fat")) {
        NFe.Cobr.Fat.nFat = Str("nFat");
        NFe.Cobr.Fat.vOrig = Dec("vOrig");
        NFe.Cobr.Fat.vDesc = Dec("vDesc");
        NFe.Cobr.Fat.vLiq = Dec("vLiq");
    }
    NFe.Cobr.Dup.Clear();
    for (int i = 1; Extrai(1, "dup", i); ++i) {
        TDupCollectionItem& d = NFe.Cobr.Dup.New();
        d.nDup = Str("nDup");
        d.dVenc = Data(tcDat, "dVenc");
        d.vDup = Dec("vDup");
    }
}

// The shape of the group depends on the layout. In 3.x each pag is one payment; from 4.00 a single
// pag holds the change and the payments are its detPag children. Two payments are thus two pag
// groups in 3.10, but one pag with two detPag in 4.00. Below 3 the list is not touched.
void TNFeR::LerPagamento()
{
    const double versao = NFe.infNFe.Versao();
    if (versao < 3)
        return;
    NFe.pag.Clear();
    const char* entrada = "pag";
    if (versao >= 4) {
        // The change belongs to pag as a whole, so it is read here, before the loop moves on to
        // the detPag entries.
        if (Extrai(1, "pag"))
            NFe.pag.vTroco = Dec("vTroco");
        entrada = "detPag";
    }
    for (int i = 1; Extrai(1, entrada, i); ++i) {
        TpagCollectionItem& p = NFe.pag.New();
        p.indPag = Cod(TextoParaIndicadorPagamento, "indPag");
        p.tPag = Cod(TextoParaFormaPagamento, "tPag");
        p.vPag = Dec("vPag");
        if (Extrai(2, "card")) {
            p.tpIntegra = Cod(TextoParaTipoIntegracao, "tpIntegra");
            p.tBand = Cod(TextoParaBandeiraCartao, "tBand");
            p.CNPJ = Str("CNPJ");
            p.cAut = Str("cAut");
        }
    }
}

// A run of independent, optional level 1 groups. One that is missing leaves its part of the model
// as it was, including any list inside it, because the Clear calls sit inside the presence tests.
void TNFeR::LerFechamento()
{
    if (Extrai(1, "infIntermed")) {
        NFe.infIntermed.CNPJ = Str("CNPJ");
        NFe.infIntermed.idCadIntTran = Str("idCadIntTran");
    }
    if (Extrai(1, "infAdic")) {
        TInfAdic& a = NFe.InfAdic;
        a.infAdFisco = Str("infAdFisco");
        a.infCpl = Str("infCpl");
        a.obsCont.Clear();
        for (int i = 1; Extrai(2, "obsCont", i); ++i) {
            TobsContCollectionItem& o = a.obsCont.New();
            // The field name is an attribute of the obsCont tag while the text is a child element,
            // hence the two ways of reading.
            o.xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
            o.xTexto = Str("xTexto");
        }
        a.obsFisco.Clear();
        for (int i = 1; Extrai(2, "obsFisco", i); ++i) {
            TobsFiscoCollectionItem& o = a.obsFisco.New();
            o.xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
            o.xTexto = Str("xTexto");
        }
        a.procRef.Clear();
        for (int i = 1; Extrai(2, "procRef", i); ++i) {
            TprocRefCollectionItem& p = a.procRef.New();
            p.nProc = Str("nProc");
            p.indProc = Cod(TextoParaIndicadorProcesso, "indProc");
        }
    }
    // The tags for the place of shipment and for the place of exit are all requested without
    // checking the layout version.
    if (Extrai(1, "exporta")) {
        NFe.exporta.UFembarq = Str("UFEmbarq");
        NFe.exporta.xLocEmbarq = Str("xLocEmbarq");
        NFe.exporta.UFSaidaPais = Str("UFSaidaPais");
        NFe.exporta.xLocExporta = Str("xLocExporta");
        NFe.exporta.xLocDespacho = Str("xLocDespacho");
    }
    if (Extrai(1, "compra")) {
        NFe.compra.xNEmp = Str("xNEmp");
        NFe.compra.xPed = Str("xPed");
        NFe.compra.xCont = Str("xCont");
    }
    if (Extrai(1, "cana")) {
        TCana& c = NFe.cana;
        c.safra = Str("safra");
        c.ref = Str("ref");
        c.qTotMes = Dbl("qTotMes");
        c.qTotAnt = Dbl("qTotAnt");
        c.qTotGer = Dbl("qTotGer");
        c.vFor = Dec("vFor");
        c.vTotDed = Dec("vTotDed");
        c.vLiqFor = Dec("vLiqFor");
        c.fordia.Clear();
        for (int i = 1; Extrai(2, "forDia", i); ++i) {
            TForDiaCollectionItem& f = c.fordia.New();
            // The day is an attribute of forDia and goes through the strict conversion, so a
            // missing or non-numeric day raises EConvertError.
            f.dia = inteiroOuErro(Leitor.rAtributo(QStringLiteral("dia")), QStringLiteral("forDia"), "Dia");
            f.qtde = Dec("qtde");
        }
        c.deduc.Clear();
        for (int i = 1; Extrai(2, "deduc", i); ++i) {
            TDeducCollectionItem& d = c.deduc.New();
            d.xDed = Str("xDed");
            d.vDed = Dec("vDed");
        }
    }
    if (Extrai(1, "infRespTec")) {
        NFe.infRespTec.CNPJ = Str("CNPJ");
        NFe.infRespTec.xContato = Str("xContato");
        NFe.infRespTec.email = Str("email");
        NFe.infRespTec.fone = Str("fone");
        NFe.infRespTec.idCSRT = Int("idCSRT");
        NFe.infRespTec.hashCSRT = Str("hashCSRT");
    }
}

} // namespace nvx::nfe
