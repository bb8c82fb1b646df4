// The items of the NF-e XML writer: det, the product group with its
// subgroups, and the frame of the item taxes.
#include "fiscal/nfe_model/tnfew.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

namespace {
// Writes the det elements, one for each item. GerarDet opens the element and lets GerarDetProd
// write the product and GerarDetImposto the taxes; GerarDetProd in turn calls the subgroup methods
// at the points where their tags belong, so the order of calls is the order of the XML. The layout
// version decides which fields appear and under which name. Failed checks are reported as alerts,
// and the methods here carry on writing after them. Writing can also change the document, since
// empty bar codes are filled in for version 4.
const QString NumeroItem = u"Numero do item"_s;
// Takes the place of the description of the first item in consumer invoices of the test
// environment.
const QString DescricaoHomologacao = u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;
// Serves both as the value put in for a missing bar code and as the one text that the GTIN check
// lets through, so both uses must share this constant.
const QString SemGTIN = u"SEM GTIN"_s;
} // namespace

// Writes all items and hands each helper the index, from which it fetches its own part of the item
// again.
void TNFeW::GerarDet()
{
    TDetCollection& det = FNFe.Det;
    for (int i = 0; i < det.Count(); ++i) {
        TDetCollectionItem& d = det[i];
        // The number comes from Prod.nItem and not from the loop, so it must be set before
        // writing. The attribute is part of the text given to wGrupo, which is why the closing tag
        // is spelled out instead of built from the same string.
        FGerador.wGrupo(u"det nItem=\""_s + QString::number(d.Prod.nItem) + u'"', u"H01"_s);
        GerarDetProd(i);
        GerarDetImposto(i);
        // EscreverImpostoDevol has no test of its own. Its group belongs after imposto and before
        // infAdProd, hence the call at this point.
        if (d.pDevol.raw() > 0)
            EscreverImpostoDevol(i);
        FGerador.wCampo(tcStr, u"V01"_s, u"infAdProd"_s, 1, 500, 0, d.infAdProd,
                        u"Informações adicionais do Produto"_s);
        FGerador.wGrupo(u"/det"_s);
    }
    // Checked once after the loop: with 991 items all of them are written and one alert is added.
    if (det.Count() > 990)
        alertaOcorrencias(u"H02"_s, u"nItem"_s, 990, NumeroItem);
}

void TNFeW::GerarDetProd(int i)
{
    // Not const, because the two bar code fields may be filled in below.
    TProd& p = FNFe.Det[i].Prod;
    TGerador& g = FGerador;
    const double v = versao();
    g.wGrupo(u"prod"_s, u"I01"_s);
    g.wCampo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, p.cProd, u"Código do produto ou serviço"_s);
    // From version 4 on a missing bar code is stated as a text and not by an empty tag. Blanks
    // alone count as missing. The value goes into the document and must be set before gtin reads
    // the field.
    if (v >= 4 && Aparar(p.cEAN).isEmpty())
        p.cEAN = SemGTIN;
    // Shared by cEAN and cEANTrib. The minimum size of 0 admits an empty code, and the check is
    // skipped for an empty code and for SEM GTIN; for other values the alert carries the reason
    // that GTINValido puts into erro.
    auto gtin = [&](const QString& id, const QString& tag, const QString& valor, const QString& descricao) {
        g.wCampo(tcStr, id, tag, 0, 14, 1, valor, descricao);
        QString erro;
        if (!valor.isEmpty() && valor != SemGTIN && !GTINValido(valor, &erro))
            g.wAlerta(id, tag, descricao, erro);
    };
    gtin(u"I03"_s, u"cEAN"_s, p.cEAN, u"Código de Barra do Item"_s);
    // All three conditions are needed: the item numbered 1, the test environment and model 65. The
    // replacement affects only the XML; p.xProd keeps its text.
    const bool homologacaoNFCe = p.nItem == 1 && FNFe.Ide.tpAmb == taHomologacao && FNFe.Ide.modelo == 65;
    g.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, homologacaoNFCe ? DescricaoHomologacao : p.xProd,
             u"Descrição do Produto ou Serviço"_s);
    // The NCM became a required field with version 2.
    g.wCampo(tcStr, u"I05"_s, u"NCM"_s, 2, 8, v >= 2 ? 1 : 0, p.NCM, u"Código NCM"_s);
    // Only digits are counted, so 8471.30.12 has 8 and passes the test. The field itself is given
    // the NCM as stored, with any punctuation.
    const qsizetype ncm = ApenasDigitos(p.NCM).size();
    if (ncm != 2 && ncm != 8)
        alertaInvalido(u"I05"_s, u"NCM"_s, u"Código NCM"_s);
    const QString descNVE = u"Nomenclatura de Valor Aduaneiro e Estatística"_s;
    // Each NVE code is a tag of its own without an enclosing group, and each is checked on its
    // own.
    for (int k = 0; k < p.NVE.Count(); ++k) {
        g.wCampo(tcStr, u"I05a"_s, u"NVE"_s, 6, 6, 0, p.NVE[k].NVE, descNVE);
        if (!CodigoNVEValido(p.NVE[k].NVE))
            alertaInvalido(u"I05a"_s, u"NVE"_s, descNVE);
    }
    // More than 8 codes are all written; the alert only reports the excess.
    if (p.NVE.Count() > 8)
        alertaOcorrencias(u"I05a"_s, u"NVE"_s, 8, NumeroItem);
    // Reduced to digits once for both layouts: 28.038.00 becomes 2803800, which has the 7
    // characters the field asks for.
    const QString cest = ApenasDigitos(p.CEST);
    const QString descCEST = u"Código Identificador da Substitução Tributária"_s;
    if (v >= 4) {
        // In version 4 the scale indicator and the maker's CNPJ depend on the CEST. Without one
        // they are left out even if filled in, while cBenef is passed on in either case.
        if (!cest.isEmpty()) {
            g.wCampo(tcStr, u"I05c"_s, u"CEST"_s, 7, 7, 1, cest, descCEST);
            g.wCampo(tcStr, u"I05d"_s, u"indEscala"_s, 1, 1, 0, IndEscalaParaTexto(p.indEscala),
                     u"Indicador de Escala de Produção"_s);
            g.wCampo(tcStr, u"I05e"_s, u"CNPJFab"_s, 14, 14, 0, p.CNPJFab, u"CNPJ do Fabricante da Mercadoria"_s);
        }
        g.wCampo(tcStr, u"I05f"_s, u"cBenef"_s, 8, 10, 0, p.cBenef, u"Código de Benefício Fiscal na UF aplicado ao item"_s);
    } else {
        g.wCampo(tcStr, u"I05w"_s, u"CEST"_s, 7, 7, 0, cest, descCEST);
    }
    g.wCampo(tcStr, u"I06"_s, u"EXTIPI"_s, 2, 3, 0, p.EXTIPI, u"EX_TIPI"_s);
    // Punctuation is dropped, so 5.102 is written as 5102.
    g.wCampo(tcEsp, u"I08"_s, u"CFOP"_s, 4, 4, 1, ApenasDigitos(p.CFOP), u"CFOP"_s);
    g.wCampo(tcStr, u"I09"_s, u"uCom"_s, 1, 6, 1, p.uCom, u"Unidade Comercial"_s);
    g.wCampo(tcDe4, u"I10"_s, u"qCom"_s, 0, 15, 1, p.qCom, u"Quantidade Comercial"_s);
    // Unit prices get ten decimals from version 2 on and four before. The commercial and the
    // taxable price share this choice so that both keep the same precision.
    const TdfTipoCampo unitario = v >= 2 ? tcDe10 : tcDe4;
    g.wCampo(unitario, u"I10a"_s, u"vUnCom"_s, 0, 21, 1, p.vUnCom, u"Valor Unitário de Comercialização"_s);
    g.wCampo(tcDe2, u"I11"_s, u"vProd"_s, 0, 15, 1, p.vProd, u"Valor Total Bruto dos Produtos ou Serviços"_s);
    // The same default as for cEAN, again before the check. The two codes are handled separately:
    // a filled cEAN is not copied to cEANTrib.
    if (v >= 4 && Aparar(p.cEANTrib).isEmpty())
        p.cEANTrib = SemGTIN;
    gtin(u"I12"_s, u"cEANTrib"_s, p.cEANTrib, u"Código de Barra do Item Tributação"_s);
    g.wCampo(tcStr, u"I13"_s, u"uTrib"_s, 1, 6, 1, p.uTrib, u"Unidade Tributável"_s);
    g.wCampo(tcDe4, u"I14"_s, u"qTrib"_s, 0, 15, 1, p.qTrib, u"Quantidade Tributável"_s);
    g.wCampo(unitario, u"I14a"_s, u"vUnTrib"_s, 0, 21, 1, p.vUnTrib, u"Valor unitário de Tributação"_s);
    // Freight, insurance, discount and other expenses are optional, unlike the quantities and
    // prices before them.
    g.wCampo(tcDe2, u"I15"_s, u"vFrete"_s, 0, 15, 0, p.vFrete, u"Valor Total do Frete"_s);
    g.wCampo(tcDe2, u"I16"_s, u"vSeg"_s, 0, 15, 0, p.vSeg, u"Valor Total do Seguro"_s);
    g.wCampo(tcDe2, u"I17"_s, u"vDesc"_s, 0, 15, 0, p.vDesc, u"Valor do desconto"_s);
    g.wCampo(tcDe2, u"I17a"_s, u"vOutro"_s, 0, 15, 0, p.vOutro, u"Outras Despesas Acessórias"_s);
    if (v >= 2)
        g.wCampo(tcStr, u"I17b"_s, u"indTot"_s, 1, 1, 1, IndicadorTotalParaTexto(p.IndTot),
                 u"Indicador de soma no total da NFe"_s);
    // The import declarations and the export details belong between indTot and xPed. Both methods
    // loop over a list and write nothing when it is empty, so no test is needed here.
    GerarDetProdDI(i);
    GerarDetProdDetExport(i);
    g.wCampo(tcStr, u"I30"_s, u"xPed"_s, 1, 15, 0, p.xPed, u"Pedido"_s);
    g.wCampo(tcStr, u"I31"_s, u"nItemPed"_s, 1, 6, 0, ApenasDigitos(p.nItemPed),
             u"Item do Pedido de Compra da DI – adição"_s);
    g.wCampo(tcStr, u"I70"_s, u"nFCI"_s, 36, 36, 0, p.nFCI, u"Número de Controle da FCI"_s);
    // Lot tracking is a group of its own from version 4 on. Before that the lot data goes out
    // inside the med group.
    if (v >= 4)
        GerarDetProdRastro(i);
    // The chassis number decides whether the item is a vehicle; without one the other vehicle data
    // is ignored.
    if (!Aparar(p.veicProd.chassi).isEmpty())
        GerarDetProdVeicProd(i);
    // Medicines and weapons are lists, so their methods need no guard. Fuel is a single record,
    // and a positive cProdANP marks it as present.
    GerarDetProdMed(i);
    GerarDetProdArma(i);
    if (p.comb.cProdANP > 0)
        GerarDetProdComb(i);
    g.wCampo(tcStr, u"L109"_s, u"nRECOPI"_s, 20, 20, 0, p.nRECOPI, u"Número do RECOPI"_s);
    // The field is optional, so only a number that is not blank is checked.
    if (!Aparar(p.nRECOPI).isEmpty() && !NumeroRECOPIValido(p.nRECOPI))
        alertaInvalido(u"L109"_s, u"nRECOPI"_s, u"Número do RECOPI"_s);
    g.wGrupo(u"/prod"_s);
}

// Writes one DI group for each import declaration, with its additions nested inside.
void TNFeW::GerarDetProdDI(int i)
{
    const TDICollection& dis = FNFe.Det[i].Prod.DI;
    TGerador& g = FGerador;
    const double v = versao();
    const QString descDraw = u"Número do Drawback"_s;
    for (int k = 0; k < dis.Count(); ++k) {
        const TDICollectionItem& di = dis[k];
        g.wGrupo(u"DI"_s, u"I18"_s);
        g.wCampo(tcStr, u"I19"_s, u"nDI"_s, 1, 12, 1, di.nDi, u"Numero do Documento de Importação DI/DSI/DA"_s);
        g.wCampo(tcDat, u"I20"_s, u"dDI"_s, 10, 10, 1, di.dDi, u"Data de registro da DI/DSI/DA"_s);
        g.wCampo(tcStr, u"I21"_s, u"xLocDesemb"_s, 1, 60, 1, di.xLocDesemb, u"Local de Desembaraço"_s);
        const QString descUF = u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro"_s;
        g.wCampo(tcStr, u"I22"_s, u"UFDesemb"_s, 2, 2, 1, di.UFDesemb, descUF);
        // This state is required, so it is checked in every case. UFTerceiro further down is
        // optional and is checked only when filled in.
        if (!SiglaUFValida(di.UFDesemb))
            alertaInvalido(u"I22"_s, u"UFDesemb"_s, descUF);
        g.wCampo(tcDat, u"I23"_s, u"dDesemb"_s, 10, 10, 1, di.dDesemb, u"Data do Desembaraço Aduaneiro"_s);
        // Transport route, freight levy and kind of import came with version 3; older layouts go
        // straight on to cExportador.
        if (v >= 3) {
            g.wCampo(tcStr, u"I23a"_s, u"tpViaTransp"_s, 1, 2, 1, TipoViaTranspParaTexto(di.tpViaTransp),
                     u"Via de Transporte Internacional"_s);
            // The levy is required for sea transport only. For the other routes it is passed on as
            // optional.
            g.wCampo(tcDe2, u"I23b"_s, u"vAFRMM"_s, 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
                     u"Valor da AFRMM"_s);
            g.wCampo(tcStr, u"I23c"_s, u"tpIntermedio"_s, 1, 1, 1, TipoIntermedioParaTexto(di.tpIntermedio),
                     u"Forma de Importação"_s);
            g.wCampo(tcStr, u"I23d"_s, u"CNPJ"_s, 14, 14, 0, di.CNPJ, u"CNPJ(MF)"_s);
            g.wCampo(tcStr, u"I23e"_s, u"UFTerceiro"_s, 2, 2, 0, di.UFTerceiro, u"Sigla da UF"_s);
            if (!di.UFTerceiro.isEmpty() && !SiglaUFValida(di.UFTerceiro))
                alertaInvalido(u"I23e"_s, u"UFTerceiro"_s, u"Sigla da UF"_s);
        }
        g.wCampo(tcStr, u"I24"_s, u"cExportador"_s, 1, 60, 1, di.cExportador, u"Código do exportador"_s);
        // The additions belong to this declaration and must be written before its DI group closes.
        for (int a = 0; a < di.adi.Count(); ++a) {
            const TAdiCollectionItem& ad = di.adi[a];
            g.wGrupo(u"adi"_s, u"I25"_s);
            g.wCampo(tcInt, u"I26"_s, u"nAdicao"_s, 1, 3, 1, ad.nAdicao, u"Numero da Adição"_s);
            g.wCampo(tcInt, u"I27"_s, u"nSeqAdic"_s, 1, 3, 1, ad.nSeqAdi,
                     u"Numero seqüencial do item dentro da adição"_s);
            g.wCampo(tcStr, u"I28"_s, u"cFabricante"_s, 1, 60, 1, ad.cFabricante, u"Fabricante"_s);
            g.wCampo(tcDe2, u"I29"_s, u"vDescDI"_s, 0, 15, 0, ad.vDescDI, u"Valor do desconto do item da DI – adição"_s);
            g.wCampo(tcStr, u"I29a"_s, u"nDraw"_s, 9, 11, 0, ad.nDraw, descDraw);
            // A blank drawback number is accepted, as not every addition has one.
            if (!Aparar(ad.nDraw).isEmpty() && !NumeroDrawbackValido(ad.nDraw))
                alertaInvalido(u"I29a"_s, u"nDraw"_s, descDraw);
            g.wGrupo(u"/adi"_s);
        }
        // The limit counts the additions of one declaration, so it is tested inside the outer
        // loop; the limit on declarations follows after it.
        if (di.adi.Count() > 100)
            alertaOcorrencias(u"I25"_s, u"adi"_s, 100, NumeroItem);
        g.wGrupo(u"/DI"_s);
    }
    if (dis.Count() > 100)
        alertaOcorrencias(u"I18"_s, u"DI"_s, 100, NumeroItem);
}

// Writes one detExport group for each entry. Its inner exportInd group appears only when there is
// data of an indirect export.
void TNFeW::GerarDetProdDetExport(int i)
{
    const TdetExportCollection& ex = FNFe.Det[i].Prod.detExport;
    TGerador& g = FGerador;
    const QString descDraw = u"Número do Drawback"_s;
    for (int k = 0; k < ex.Count(); ++k) {
        const TdetExportCollectionItem& e = ex[k];
        g.wGrupo(u"detExport"_s, u"I50"_s);
        g.wCampo(tcStr, u"I51"_s, u"nDraw"_s, 9, 11, 0, e.nDraw, descDraw);
        if (!Aparar(e.nDraw).isEmpty() && !NumeroDrawbackValido(e.nDraw))
            alertaInvalido(u"I51"_s, u"nDraw"_s, descDraw);
        // Either the registration number or the access key opens the inner group. Both are then
        // written as required fields and both are checked, so an entry should carry the two
        // together.
        if (!e.nRE.isEmpty() || !e.chNFe.isEmpty()) {
            g.wGrupo(u"exportInd"_s, u"I52"_s);
            const QString descRE = u"Número do Registro de Exportação"_s;
            g.wCampo(tcStr, u"I53"_s, u"nRE"_s, 0, 12, 1, e.nRE, descRE);
            if (!NumeroREValido(e.nRE))
                alertaInvalido(u"I53"_s, u"nRE"_s, descRE);
            const QString descChave = u"Chave de acesso das NF-e referenciadas"_s;
            // The tag gets the digits of the key only, so a key stored with blanks between its
            // blocks still gives 44 characters.
            g.wCampo(tcEsp, u"I54"_s, u"chNFe"_s, 44, 44, 1, ApenasDigitos(e.chNFe), descChave);
            if (!ChaveAcessoValida(e.chNFe))
                alertaInvalido(u"I54"_s, u"chNFe"_s, descChave);
            g.wCampo(tcDe4, u"I55"_s, u"qExport"_s, 0, 15, 1, e.qExport, u"Qtde Exportada"_s);
            g.wGrupo(u"/exportInd"_s);
        }
        g.wGrupo(u"/detExport"_s);
    }
    // Tested once for the item after the loop, with 500 entries allowed.
    if (ex.Count() > 500)
        alertaOcorrencias(u"I50"_s, u"detExport"_s, 500, NumeroItem);
}

// Writes the lots of the item. GerarDetProd calls it for version 4 and later only, so there is no
// version test here.
void TNFeW::GerarDetProdRastro(int i)
{
    const TRastroCollection& rs = FNFe.Det[i].Prod.rastro;
    TGerador& g = FGerador;
    for (int k = 0; k < rs.Count(); ++k) {
        const TRastroCollectionItem& r = rs[k];
        g.wGrupo(u"rastro"_s, u"I80"_s);
        g.wCampo(tcStr, u"I81"_s, u"nLote"_s, 1, 20, 1, r.nLote, u"Número do Lote do medicamento"_s);
        g.wCampo(tcDe3, u"I82"_s, u"qLote"_s, 0, 11, 1, r.qLote, u"Quantidade de produto no Lote do medicamento"_s);
        g.wCampo(tcDat, u"I83"_s, u"dFab"_s, 10, 10, 1, r.dFab, u"Data de fabricação"_s);
        g.wCampo(tcDat, u"I84"_s, u"dVal"_s, 10, 10, 1, r.dVal, u"Data de validade"_s);
        g.wCampo(tcStr, u"I85"_s, u"cAgreg"_s, 1, 20, 0, r.cAgreg, u"Código de Agregação"_s);
        g.wGrupo(u"/rastro"_s);
    }
    if (rs.Count() > 500)
        alertaOcorrencias(u"I80"_s, u"rastro"_s, 500, NumeroItem);
}

// Writes the vehicle group. It does not test for the presence of a vehicle; GerarDetProd does that
// through the chassis number.
void TNFeW::GerarDetProdVeicProd(int i)
{
    const TveicProd& vp = FNFe.Det[i].Prod.veicProd;
    TGerador& g = FGerador;
    // Version 2 renamed two fields and added three at the end of the group; this flag drives all
    // three places.
    const bool v2 = versao() >= 2;
    g.wGrupo(u"veicProd"_s, u"J01"_s);
    g.wCampo(tcStr, u"J02"_s, u"tpOp"_s, 1, 1, 1, TipoOperacaoParaTexto(vp.tpOP), u"Tipo da operação"_s);
    g.wCampo(tcStr, u"J03"_s, u"chassi"_s, 17, 17, 1, vp.chassi, u"Número do chassi"_s);
    g.wCampo(tcStr, u"J04"_s, u"cCor"_s, 1, 4, 1, vp.cCor, u"Cor do Veículo"_s);
    g.wCampo(tcStr, u"J05"_s, u"xCor"_s, 1, 40, 1, vp.xCor, u"Descrição da Cor"_s);
    g.wCampo(tcStr, u"J06"_s, u"pot"_s, 1, 4, 1, vp.pot, u"Potência Motor"_s);
    // One member feeds both layouts, but the limits differ: cilin takes 1 to 4 characters, the
    // older CM3 exactly 4. A value of 3 characters fits only the newer one.
    if (v2)
        g.wCampo(tcStr, u"J07"_s, u"cilin"_s, 1, 4, 1, vp.Cilin, u"Cilindradas"_s);
    else
        g.wCampo(tcStr, u"J07"_s, u"CM3"_s, 4, 4, 1, vp.Cilin, u"Cilindradas"_s);
    // Both weights go out as plain text and not with a decimal kind, so the document must hold
    // them already formatted.
    g.wCampo(tcStr, u"J08"_s, u"pesoL"_s, 0, 9, 1, vp.pesoL, u"Peso Líquido (em kg)"_s);
    g.wCampo(tcStr, u"J09"_s, u"pesoB"_s, 0, 9, 1, vp.pesoB, u"Peso Bruto (em kg)"_s);
    g.wCampo(tcStr, u"J10"_s, u"nSerie"_s, 0, 9, 1, vp.nSerie, u"Número de série"_s);
    g.wCampo(tcStr, u"J11"_s, u"tpComb"_s, 2, 2, 1, vp.tpComb, u"Tipo de combustível"_s);
    g.wCampo(tcStr, u"J12"_s, u"nMotor"_s, 0, 21, 1, vp.nMotor, u"Número de Motor"_s);
    // The same value under two names: CMT takes 1 to 9 characters, the older CMKG exactly 9.
    if (v2)
        g.wCampo(tcStr, u"J13"_s, u"CMT"_s, 1, 9, 1, vp.CMT, u"Capacidade Máxima de Tração"_s);
    else
        g.wCampo(tcStr, u"J13"_s, u"CMKG"_s, 9, 9, 1, vp.CMT, u"Capacidade Máxima de Tração"_s);
    g.wCampo(tcStr, u"J14"_s, u"dist"_s, 0, 4, 1, vp.dist, u"Distância entre os eixos"_s);
    g.wCampo(tcInt, u"J16"_s, u"anoMod"_s, 0, 4, 1, vp.anoMod, u"Ano do Modelo de Fabricação"_s);
    g.wCampo(tcInt, u"J17"_s, u"anoFab"_s, 0, 4, 1, vp.anoFab, u"Ano de Fabricação"_s);
    g.wCampo(tcStr, u"J18"_s, u"tpPint"_s, 0, 1, 1, vp.tpPint, u"Tipo de Pintura"_s);
    g.wCampo(tcInt, u"J19"_s, u"tpVeic"_s, 0, 2, 1, vp.tpVeic, u"Tipo de Veículo"_s);
    g.wCampo(tcInt, u"J20"_s, u"espVeic"_s, 0, 1, 1, vp.espVeic, u"Espécie de veículo"_s);
    g.wCampo(tcStr, u"J21"_s, u"VIN"_s, 0, 1, 1, vp.VIN, u"Condição do VIN"_s);
    g.wCampo(tcStr, u"J22"_s, u"condVeic"_s, 0, 1, 1, CondicaoVeiculoParaTexto(vp.condVeic), u"Condições do Veículo"_s);
    g.wCampo(tcStr, u"J23"_s, u"cMod"_s, 0, 6, 1, vp.cMod, u"Modelo do Veículo"_s);
    // These three fields do not exist before version 2.
    if (v2) {
        g.wCampo(tcStr, u"J24"_s, u"cCorDENATRAN"_s, 0, 2, 1, vp.cCorDENATRAN, u"Código da Cor DENATRAN"_s);
        g.wCampo(tcInt, u"J25"_s, u"lota"_s, 1, 3, 1, vp.lota, u"Indicador de lotação"_s);
        g.wCampo(tcInt, u"J26"_s, u"tpRest"_s, 1, 1, 1, vp.tpRest, u"Restrição"_s);
    }
    g.wGrupo(u"/veicProd"_s);
}

// Writes one med group for each medicine. The layouts differ in the content of the group and in
// how many an item may have.
void TNFeW::GerarDetProdMed(int i)
{
    const TmedCollection& ms = FNFe.Det[i].Prod.med;
    TGerador& g = FGerador;
    const bool v4 = versao() >= 4;
    for (int k = 0; k < ms.Count(); ++k) {
        const TmedCollectionItem& m = ms[k];
        g.wGrupo(u"med"_s, u"K01"_s);
        // From version 4 on the group names the ANVISA product, and lots and dates go to the
        // rastro group instead. Data in m.nLote and the fields beside it is then not written.
        if (v4) {
            const QString desc = u"Código de Produto da ANVISA"_s;
            g.wCampo(tcStr, u"K01a"_s, u"cProdANVISA"_s, 6, 13, 1, m.cProdANVISA, desc);
            // The only text of six characters accepted is ISENTO, in capitals; a value such as
            // 123456 is written and raises the alert.
            if (m.cProdANVISA.size() == 6 && m.cProdANVISA != u"ISENTO")
                g.wAlerta(u"K01a"_s, u"cProdANVISA"_s, desc, u"Valor inválido."_s);
            g.wCampo(tcStr, u"K01b"_s, u"xMotivoIsencao"_s, 1, 255, 0, m.xMotivoIsencao,
                     u"Motivo da isenção do registro na ANVISA"_s);
        } else {
            g.wCampo(tcStr, u"K02"_s, u"nLote"_s, 1, 20, 1, m.nLote, u"Número do Lote do medicamento"_s);
            g.wCampo(tcDe3, u"K03"_s, u"qLote"_s, 0, 11, 1, m.qLote, u"Quantidade de produto no Lote do medicamento"_s);
            g.wCampo(tcDat, u"K04"_s, u"dFab"_s, 10, 10, 1, m.dFab, u"Data de fabricação"_s);
            g.wCampo(tcDat, u"K05"_s, u"dVal"_s, 10, 10, 1, m.dVal, u"Data de validade"_s);
        }
        g.wCampo(tcDe2, u"K06"_s, u"vPMC"_s, 0, 15, 1, m.vPMC, u"Preço Máximo ao Consumidor"_s);
        g.wGrupo(u"/med"_s);
    }
    // Version 4 allows a single med group for each item, since the lots have moved out; before
    // that each lot needed one, up to 500.
    const int limite = v4 ? 1 : 500;
    if (ms.Count() > limite)
        alertaOcorrencias(u"K01"_s, u"med"_s, limite, NumeroItem);
}

// Writes one arma group for each weapon, with all fields required. An empty list writes nothing.
void TNFeW::GerarDetProdArma(int i)
{
    const TarmaCollection& as = FNFe.Det[i].Prod.arma;
    TGerador& g = FGerador;
    for (int k = 0; k < as.Count(); ++k) {
        const TarmaCollectionItem& a = as[k];
        g.wGrupo(u"arma"_s, u"L01"_s);
        g.wCampo(tcStr, u"L02"_s, u"tpArma"_s, 1, 1, 1, TipoArmaParaTexto(a.tpArma),
                 u"Indicador do tipo de arma de fogo"_s);
        g.wCampo(tcStr, u"L03"_s, u"nSerie"_s, 1, 15, 1, a.nSerie, u"Número de série"_s);
        g.wCampo(tcStr, u"L04"_s, u"nCano"_s, 1, 15, 1, a.nCano, u"Numero de série do cano"_s);
        g.wCampo(tcStr, u"L05"_s, u"descr"_s, 1, 256, 1, a.descr, u"Descrição completa"_s);
        g.wGrupo(u"/arma"_s);
    }
    if (as.Count() > 500)
        alertaOcorrencias(u"L01"_s, u"arma"_s, 500, NumeroItem);
}

// Writes the fuel group. Version 4 brings the ANP description, and apart from that the second half
// has two forms, chosen by version and by whether the old ICMS amounts are filled in.
void TNFeW::GerarDetProdComb(int i)
{
    const TComb& c = FNFe.Det[i].Prod.comb;
    TGerador& g = FGerador;
    const double v = versao();
    const QString descUFCons = u"Sigla da UF de consumo"_s;
    g.wGrupo(u"comb"_s, u"L01"_s);
    g.wCampo(tcInt, u"L102"_s, u"cProdANP"_s, 9, 9, 1, c.cProdANP, u"Código do produto ANP"_s);
    if (v >= 4) {
        g.wCampo(tcStr, u"LA03"_s, u"descANP"_s, 2, 95, 1, c.descANP, u"Descrição do produto conforme ANP"_s);
        // The three percentages and vPart are written for this one product code; for other codes
        // they are left out even if filled in.
        if (c.cProdANP == 210203001) {
            // The field holds 7 characters at most. 99.9999 fits with four decimals, but 100.0000
            // would take 8, so exactly 100 is written with two decimals as 100.00.
            auto percentual = [&](const QString& id, const QString& tag, Currency valor, const QString& desc) {
                if (valor == Currency::fromUnits(100))
                    g.wCampo(tcDe2, id, tag, 1, 7, 0, valor, desc);
                else
                    g.wCampo(tcDe4, id, tag, 1, 7, 1, valor, desc);
            };
            percentual(u"LA03a"_s, u"pGLP"_s, c.pGLP, u"Percentual do GLP derivado do petróleo no produto GLP"_s);
            percentual(u"LA03b"_s, u"pGNn"_s, c.pGNn,
                       u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP"_s);
            percentual(u"LA03c"_s, u"pGNi"_s, c.pGNi,
                       u"Percentual de Gás Natural Importado – GLGNi para o produto GLP"_s);
            g.wCampo(tcDe2, u"LA03d"_s, u"vPart"_s, 1, 15, 1, c.vPart, u"Valor de partida"_s);
        }
    } else {
        // pMixGN exists only in the layouts before version 4.
        g.wCampo(tcDe4, u"L102a"_s, u"pMixGN"_s, 0, 6, 0, c.pMixGN, u"Percentual de Gás Natural"_s);
    }
    // CODIF and qTemp are written only when present, which is why they can be marked as required
    // here.
    if (!Aparar(c.CODIF).isEmpty())
        g.wCampo(tcEsp, u"L103"_s, u"CODIF"_s, 0, 21, 1, c.CODIF, u"Código de autorização / registro do CODIF"_s);
    if (c.qTemp.raw() != 0)
        g.wCampo(tcDe4, u"L104"_s, u"qTemp"_s, 1, 16, 1, c.qTemp,
                 u"Quantidade de combustível faturada à temperatura ambiente."_s);

    // One positive value of the three is enough to write the whole CIDE group.
    const bool cide = c.CIDE.qBCProd.raw() > 0 || c.CIDE.vAliqProd.raw() > 0 || c.CIDE.vCIDE.raw() > 0;
    // A lambda because the group has a different place in each form: after UFCons in the newer
    // one, before ICMSComb in the older one.
    auto gerarCIDE = [&] {
        g.wGrupo(u"CIDE"_s, u"L105"_s);
        g.wCampo(tcDe4, u"L106"_s, u"qBCProd"_s, 1, 16, 1, c.CIDE.qBCProd, u"BC da CIDE"_s);
        g.wCampo(tcDe4, u"L107"_s, u"vAliqProd"_s, 1, 15, 1, c.CIDE.vAliqProd, u"Valor da alíquota (em reais)"_s);
        g.wCampo(tcDe2, u"L108"_s, u"vCIDE"_s, 1, 15, 1, c.CIDE.vCIDE, u"Valor da CIDE"_s);
        g.wGrupo(u"/CIDE"_s);
    };
    // Covers the eight amounts that only the old form can hold. All must be exactly zero, so a
    // negative amount also counts as filled in.
    const bool antigosZerados = c.ICMS.vBCICMS.raw() == 0 && c.ICMS.vICMS.raw() == 0 && c.ICMS.vBCICMSST.raw() == 0
                                && c.ICMS.vICMSST.raw() == 0 && c.ICMSInter.vBCICMSSTDest.raw() == 0
                                && c.ICMSInter.vICMSSTDest.raw() == 0 && c.ICMSCons.vBCICMSSTCons.raw() == 0
                                && c.ICMSCons.vICMSSTCons.raw() == 0;
    // The newer form also serves a version 1.10 document whose eight amounts are zero, because the
    // old groups would have nothing to tell.
    if (v >= 2 || antigosZerados) {
        // The state comes from c.UFcons here, while the old form reads c.ICMSCons.UFcons. Both are
        // written under the id L120 and must be filled according to the form in use.
        g.wCampo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, c.UFcons, descUFCons);
        if (!SiglaUFValida(c.UFcons))
            alertaInvalido(u"L120"_s, u"UFcons"_s, descUFCons);
        if (cide)
            gerarCIDE();
        const Tencerrante& e = c.encerrante;
        // A positive nozzle number marks the meter readings as present; without it the tank and
        // the readings are left out.
        if (e.nBico > 0) {
            g.wGrupo(u"encerrante"_s, u"LA11"_s);
            g.wCampo(tcInt, u"LA12"_s, u"nBico"_s, 1, 3, 1, e.nBico, u"Número de identificação do bico"_s);
            g.wCampo(tcInt, u"LA13"_s, u"nBomba"_s, 1, 3, 0, e.nBomba, u"Número de identificação da bomba"_s);
            g.wCampo(tcInt, u"LA14"_s, u"nTanque"_s, 1, 3, 1, e.nTanque, u"Número de identificação do tanque"_s);
            g.wCampo(tcDe3, u"LA15"_s, u"vEncIni"_s, 1, 15, 1, e.vEncIni,
                     u"Valor do Encerrante no início do abastecimento"_s);
            g.wCampo(tcDe3, u"LA16"_s, u"vEncFin"_s, 1, 15, 1, e.vEncFin,
                     u"Valor do Encerrante no final do abastecimento"_s);
            g.wGrupo(u"/encerrante"_s);
        }
    } else {
        if (cide)
            gerarCIDE();
        // In the old form this group is written in every case, even with amounts at zero, while
        // the two that follow depend on their content.
        g.wGrupo(u"ICMSComb"_s, u"L109"_s);
        wValor(u"L110"_s, u"vBCICMS"_s, c.ICMS.vBCICMS, u"BC do ICMS"_s);
        wValor(u"L111"_s, u"vICMS"_s, c.ICMS.vICMS, u"Valor do ICMS"_s);
        wValor(u"L112"_s, u"vBCICMSST"_s, c.ICMS.vBCICMSST, u"BC do ICMS ST retido"_s);
        wValor(u"L113"_s, u"vICMSST"_s, c.ICMS.vICMSST, u"Valor do ICMS Substituição Tributaria"_s);
        g.wGrupo(u"/ICMSComb"_s);
        if (c.ICMSInter.vBCICMSSTDest.raw() > 0 || c.ICMSInter.vICMSSTDest.raw() > 0) {
            g.wGrupo(u"ICMSInter"_s, u"L114"_s);
            wValor(u"L115"_s, u"vBCICMSSTDest"_s, c.ICMSInter.vBCICMSSTDest, u"BC do ICMS ST da UF de destino"_s);
            wValor(u"L116"_s, u"vICMSSTDest"_s, c.ICMSInter.vICMSSTDest,
                   u"Valor do ICMS Substituição Tributaria da UF de Destino"_s);
            g.wGrupo(u"/ICMSInter"_s);
        }
        // The state alone is enough to open this group, even without amounts.
        if (c.ICMSCons.vBCICMSSTCons.raw() > 0 || c.ICMSCons.vICMSSTCons.raw() > 0
            || !Aparar(c.ICMSCons.UFcons).isEmpty()) {
            g.wGrupo(u"ICMSCons"_s, u"L117"_s);
            wValor(u"L118"_s, u"vBCICMSSTCons"_s, c.ICMSCons.vBCICMSSTCons, u"Valor do ICMS ST da UF de consumo"_s);
            wValor(u"L119"_s, u"vICMSSTCons"_s, c.ICMSCons.vICMSSTCons,
                   u"Valor do ICMS Substituição Tributaria da UF de Consumo"_s);
            g.wCampo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, c.ICMSCons.UFcons, descUFCons);
            if (!SiglaUFValida(c.ICMSCons.UFcons))
                alertaInvalido(u"L120"_s, u"UFcons"_s, descUFCons);
            g.wGrupo(u"/ICMSCons"_s);
        }
    }
    g.wGrupo(u"/comb"_s);
}

// Writes the tax frame of one item. An item is either a service with ISSQN or goods with ICMS and
// import tax; the contributions follow in both cases.
void TNFeW::GerarDetImposto(int i)
{
    const TImposto& imp = FNFe.Det[i].Imposto;
    const double v = versao();
    FGerador.wGrupo(u"imposto"_s, u"M01"_s);
    // Passed on as optional, since the approximate total of taxes is for information only.
    wValor(u"M02"_s, u"vTotTrib"_s, imp.vTotTrib, u"Valor Aproximado Total de Tributos"_s, 0);
    // A tax situation marks a service in every version. Above 3.00 that field is no longer
    // written, so the service code counts as well: in version 4 an item with only cListServ filled
    // in takes the ISSQN path.
    if (imp.ISSQN.cSitTrib != ISSQNcSitTribVazio || (v > 3.00 && !imp.ISSQN.cListServ.isEmpty())) {
        // A service may carry IPI from version 3 on; in earlier layouts only the goods path writes
        // it.
        if (v >= 3)
            EscreverIPI(i);
        EscreverISSQN(i);
    } else {
        // The sequence is that of the tags inside imposto. EscreverIPI and EscreverII decide for
        // themselves whether the item has the tax.
        EscreverICMS(i);
        EscreverIPI(i);
        EscreverII(i);
    }
    // Each substitution group follows its own contribution. All four methods test their amounts or
    // codes, so they are called for every item.
    EscreverPIS(i);
    EscreverPISST(i);
    EscreverCOFINS(i);
    EscreverCOFINSST(i);
    // EscreverICMSUFDest writes its group without a test, so a zero sharing percentage has to be
    // caught here.
    if (imp.ICMSUFDest.pICMSInterPart.raw() > 0)
        EscreverICMSUFDest(i);
    FGerador.wGrupo(u"/imposto"_s);
}

} // namespace nvx::nfe
