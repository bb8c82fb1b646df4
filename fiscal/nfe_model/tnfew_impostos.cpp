// The item taxes besides ICMS of the NF-e XML writer: IPI, import tax, PIS,
// COFINS and their substitutions, ISSQN, the destination state's ICMS and
// the returned tax.
#include "fiscal/nfe_model/tnfew.h"

#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/tnfe.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

namespace {

// Writes the item taxes other than ICMS. Each writer reads the item at Index, most of them decide
// from its amounts or codes whether their group is needed, and then they write the opening tag,
// the fields and the closing tag through FGerador. PIS and COFINS share two writers, one for the
// contribution and one for its substitution: thin methods pack the amounts and pass a descriptor
// that supplies names, ids and texts. EscreverIPI may also fill in the document's empty cEnq.
// EscreverICMSUFDest and EscreverImpostoDevol test nothing, so their callers must decide.
const QString DescricaoCST = u"Código da situação tributária "_s;
const QString DescricaoBC = u"Valor da BC do ICMS"_s;

} // namespace

// The names, ids and texts that tell the PIS writer from the COFINS writer.
struct TNFeW::Contribuicao {
    // These members are bare pointers and own nothing, so a descriptor must be built from literals
    // or other text that lives as long as it does.
    const char16_t* grupo;    // PIS, COFINS
    // The letter is the prefix of the field ids: Q with number 6 gives Q06. The second letter does
    // the same for the substitution group.
    char16_t letra;           // Q, S
    char16_t letraST;         // R, T
    const char16_t* taxa;     // pPIS, pCOFINS
    const char16_t* valor;    // vPIS, vCOFINS
    const char16_t* descTaxa;
    const char16_t* descValor;
    const char16_t* descOutr; // description of the mixing alert of the Outr subgroup
    const char16_t* descST;   // description of the mixing alert of the ST group
};

namespace {

// textos recognises this object by its address, so the writers must be given PIS or COFINS
// themselves and not a copy.
const TNFeW::Contribuicao PIS{u"PIS", u'Q', u'R', u"pPIS", u"vPIS", u"Alíquota do PIS (em percentual)", u"Valor do PIS",
                       u"Grupo PIS outras operações", u"Grupo PIS outras operações"};
const TNFeW::Contribuicao COFINS{u"COFINS", u'S', u'T', u"pCOFINS", u"vCOFINS", u"Alíquota da COFINS (em percentual)",
                          u"Valor do COFINS", u"Grupo PIS outras operações",
                          u"Grupo de COFINS Substituição Tributária"};

// The texts of a contribution as the writer passes them, built once: the group and
// its subgroups' names (opening and closing), the field ids of its letter ("Q06") and
// of its substitution's letter ("R02"), the field names and descriptions.
struct TextosContribuicao {
    explicit TextosContribuicao(const TNFeW::Contribuicao& c)
        : grupo(QString::fromUtf16(c.grupo)), fechaGrupo(u'/' + grupo), taxa(QString::fromUtf16(c.taxa)),
          valor(QString::fromUtf16(c.valor)), descTaxa(QString::fromUtf16(c.descTaxa)),
          descValor(QString::fromUtf16(c.descValor)), descOutr(QString::fromUtf16(c.descOutr)),
          descST(QString::fromUtf16(c.descST)), grupoST(grupo + u"ST"), fechaGrupoST(u'/' + grupoST)
    {
        // The index equals the field number, padded to two digits: i = 7 gives Q07 and R07 for
        // PIS, S07 and T07 for COFINS. Slot 0 only keeps index and number equal.
        for (int i = 0; i < 9; ++i) {
            const QString n = QString::number(i).rightJustified(2, u'0');
            id[i] = QChar(c.letra) + n;
            idST[i] = QChar(c.letraST) + n;
        }
        // The order of this list is a contract with escreverContribuicao, which picks a subgroup
        // by number: sub[2] is PISNT or COFINSNT, and fechaSub[2] is its closing name.
        const char16_t* subs[] = {u"Aliq", u"Qtde", u"NT", u"Outr"};
        for (int i = 0; i < 4; ++i) {
            sub[i] = grupo + QString::fromUtf16(subs[i]);
            fechaSub[i] = u'/' + sub[i];
        }
    }
    // The order of declaration matters, because members are initialised in that order: fechaGrupo
    // and grupoST are built from grupo, and fechaGrupoST from grupoST.
    QString grupo, fechaGrupo, taxa, valor, descTaxa, descValor, descOutr, descST, grupoST, fechaGrupoST;
    QString id[9], idST[9];
    QString sub[4], fechaSub[4];
};

const TextosContribuicao& textos(const TNFeW::Contribuicao& c)
{
    // Built on the first call and kept, so the strings are not put together again for each item.
    static const TextosContribuicao pis(PIS), cofins(COFINS);
    // Compares addresses, not contents; every object other than PIS gets the COFINS texts.
    return &c == &PIS ? pis : cofins;
}

// Builds the alert text for items that carry both ways of calculating. Only the name of the rate
// changes, pPIS or pCOFINS.
QString mistura(const TNFeW::Contribuicao& c)
{
    return u"As TAG <vBC> e <"_s + QString::fromUtf16(c.taxa)
           + u"> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>";
}

} // namespace

void TNFeW::EscreverIPI(int Index)
{
    // Only model 55 carries this group; a consumer invoice of model 65 leaves here.
    if (FNFe.Ide.modelo != 55)
        return;
    // Not const, because an empty cEnq is filled in further down.
    TIPI& ipi = FNFe.Det[Index].Imposto.IPI;
    TGerador& g = FGerador;
    // These four codes go to IPITrib with their amounts; the others go to IPINT, which holds just
    // the CST, and only if the option asks for untaxed items.
    const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
    if (!FOpcoes.GerarTagIPIparaNaoTributado && !tributado)
        return;
    // CST 00 with an empty cEnq and all amounts at zero is read as an item without IPI. This has
    // to run before cEnq gets its default. With cEnq filled in, the same zeros are written out.
    if (ipi.cEnq.isEmpty() && ipi.CST == ipi00 && ipi.vBC.raw() == 0 && ipi.qUnid.raw() == 0 && ipi.vUnid.raw() == 0
        && ipi.pIPI.raw() == 0 && ipi.vIPI.raw() == 0)
        return;
    g.wGrupo(u"IPI"_s, u"O01"_s);
    // The clEnq field belongs to the layouts before version 4.
    if (versao() < 4)
        g.wCampo(tcStr, u"O02"_s, u"clEnq"_s, 1, 5, 0, ipi.clEnq, u"Classe de enquadramento do IPI para Cigarros e Bebidas"_s);
    g.wCampo(tcStr, u"O03"_s, u"CNPJProd"_s, 14, 14, 0, ipi.CNPJProd,
             u"CNPJ do produtor da mercadoria, quando diferente do emitente"_s);
    g.wCampo(tcStr, u"O04"_s, u"cSelo"_s, 1, 60, 0, ipi.cSelo, u"Código do selo"_s);
    g.wCampo(tcInt, u"O05"_s, u"qSelo"_s, 1, 12, 0, ipi.qSelo, u"Quantidade de selo de controle"_s);
    // The default goes into the document and not just into the XML, so the caller finds 999 in
    // cEnq afterwards and a second writing gives the same result.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = u"999"_s;
    g.wCampo(tcStr, u"O06"_s, u"cEnq"_s, 3, 3, 1, ipi.cEnq, u"Código de Enquadramento Legal do IPI"_s);
    const auto cst = [&] { g.wCampo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, CSTIPIParaTexto(ipi.CST), DescricaoCST); };
    if (!tributado) {
        g.wGrupo(u"IPINT"_s, u"O08"_s);
        cst();
        g.wGrupo(u"/IPINT"_s);
    } else {
        // The quantity pair wins over the percentage pair. With vBC 100, pIPI 5, qUnid 10 and
        // vUnid 0.50 the alert is raised and then only qUnid and vUnid are written. With
        // everything at zero the percentage pair is written.
        const bool porUnidade = (ipi.vUnid + ipi.qUnid).raw() > 0;
        if ((ipi.vBC + ipi.pIPI).raw() > 0 && porUnidade)
            g.wAlerta(u"O07"_s, u"IPITrib"_s, u"IPI Tributável"_s,
                      u"As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"_s);
        g.wGrupo(u"IPITrib"_s, u"O07"_s);
        cst();
        if (!porUnidade) {
            wValor(u"O10"_s, u"vBC"_s, ipi.vBC, DescricaoBC);
            wTaxa(u"O13"_s, u"pIPI"_s, ipi.pIPI, u"Alíquota do IPI"_s);
        } else {
            g.wCampo(tcDe4, u"O11"_s, u"qUnid"_s, 1, 16, 1, ipi.qUnid,
                     u"Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)"_s);
            g.wCampo(tcDe4, u"O12"_s, u"vUnid"_s, 1, 15, 1, ipi.vUnid, u"Valor por Unidade Tributável"_s);
        }
        // The tax amount closes the subgroup in both ways of calculating and is taken from the
        // document, not computed.
        wValor(u"O14"_s, u"vIPI"_s, ipi.vIPI, u"Valor do Imposto sobre Produtos Industrializados"_s);
        g.wGrupo(u"/IPITrib"_s);
    }
    g.wGrupo(u"/IPI"_s);
}

void TNFeW::EscreverII(int Index)
{
    const TDetCollectionItem& d = FNFe.Det[Index];
    const TII& ii = d.Imposto.II;
    // A CFOP beginning with 3 is an entry from abroad, and the group is then written even with all
    // amounts at zero. For other operations one positive amount is needed.
    if (!positivo(ii.vBc) && !positivo(ii.vDespAdu) && !positivo(ii.vII) && !positivo(ii.vIOF)
        && !d.Prod.CFOP.startsWith(u'3'))
        return;
    FGerador.wGrupo(u"II"_s, u"P01"_s);
    wValor(u"P02"_s, u"vBC"_s, ii.vBc, DescricaoBC);
    wValor(u"P03"_s, u"vDespAdu"_s, ii.vDespAdu, u"Valor das despesas aduaneiras"_s);
    wValor(u"P04"_s, u"vII"_s, ii.vII, u"Valor do Imposto de Importação"_s);
    wValor(u"P04"_s, u"vIOF"_s, ii.vIOF, u"Valor do Imposto sobre operações Financeiras"_s);
    FGerador.wGrupo(u"/II"_s);
}

struct TNFeW::ValoresContribuicao {
    QString cst;
    // The writers fill this struct by position, and all five members have the same type. Changing
    // their order here without changing the four callers would compile and put amounts under wrong
    // tags.
    Currency vBC, taxa, valor, qBCProd, vAliqProd;
};

void TNFeW::escreverContribuicao(const Contribuicao& c, const ValoresContribuicao& v)
{
    TGerador& g = FGerador;
    // The text code becomes a number so that ranges can be tested: "07" gives 7. An empty text
    // gives 0, which falls to the Outr subgroup.
    const int n = v.cst.toInt();
    const bool semValores = v.vBC.raw() == 0 && v.taxa.raw() == 0 && v.valor.raw() == 0 && v.qBCProd.raw() == 0
                            && v.vAliqProd.raw() == 0;
    const bool mantido = (n >= 4 && n <= 9) || n == 49 || n == 99;
    // Model 55 gets the group in every case. In another model an item without amounts keeps it
    // only for codes 04 to 09, 49 and 99: CST 01 with zeros writes nothing, CST 07 writes the NT
    // subgroup.
    if (FNFe.Ide.modelo != 55 && semValores && !mantido)
        return;
    const TextosContribuicao& t = textos(c);
    const bool pis = c.letra == u'Q';
    g.wGrupo(t.grupo, t.id[1]);
    auto cst = [&] { g.wCampo(tcStr, t.id[6], u"CST"_s, 2, 2, 1, v.cst, DescricaoCST); };
    auto aliquota = [&] {
        cst();
        wValor(t.id[7], u"vBC"_s, v.vBC, DescricaoBC);
        wTaxa(t.id[8], t.taxa, v.taxa, t.descTaxa);
    };
    auto quantidade = [&] {
        cst();
        // The id tables stop at 08, and beyond that the numbers of PIS and COFINS part ways:
        // qBCProd is Q10 in one and S09 in the other. That is why these ids are spelled out.
        g.wCampo(tcDe4, pis ? u"Q10"_s : u"S09"_s, u"qBCProd"_s, 1, 16, 1, v.qBCProd, u"BC da CIDE"_s);
        g.wCampo(tcDe4, pis ? u"Q11"_s : u"S10"_s, u"vAliqProd"_s, 1, 15, 1, v.vAliqProd,
                 u"Valor da alíquota (em reais)"_s);
    };
    auto valor = [&] {
        // Called last in each subgroup that has an amount. For PIS by quantity this puts Q09 after
        // Q10 and Q11, as the position follows the calls and not the id.
        wValor(pis ? u"Q09"_s : u"S11"_s, t.valor, v.valor, t.descValor);
    };
    // The subgroup: 0 Aliq, 1 Qtde, 2 NT, 3 Outr.
    int sub = 3;
    // Codes 01 and 02 are taxed by percentage, 03 by quantity, 04 to 09 carry no amounts, and the
    // rest, such as 49 or 99, go to Outr.
    if (n == 1 || n == 2) {
        sub = 0;
        g.wGrupo(t.sub[sub], t.id[2]);
        aliquota();
        valor();
    } else if (n == 3) {
        sub = 1;
        g.wGrupo(t.sub[sub], t.id[3]);
        quantidade();
        valor();
    } else if (n >= 4 && n <= 9) {
        sub = 2;
        g.wGrupo(t.sub[sub], t.id[4]);
        cst();
    } else {
        g.wGrupo(t.sub[sub], t.id[5]);
        // Outr accepts either way of calculating. If both pairs are filled the alert is raised and
        // the quantity pair is written; if neither is, the percentage pair goes out with zeros.
        const bool porQuantidade = (v.vAliqProd + v.qBCProd).raw() > 0;
        if ((v.vBC + v.taxa).raw() > 0 && porQuantidade)
            g.wAlerta(t.id[5], t.sub[sub], t.descOutr, mistura(c));
        if (!porQuantidade)
            aliquota();
        else
            quantidade();
        valor();
    }
    // The inner group must close before the outer one, and sub still holds the number of the one
    // that was opened.
    g.wGrupo(t.fechaSub[sub]);
    g.wGrupo(t.fechaGrupo);
}

// Writes the ST group of a contribution. It has no CST field, so v.cst is not read, and the ids
// come from the second letter: R for PIS, T for COFINS.
void TNFeW::escreverSubstituicao(const Contribuicao& c, const ValoresContribuicao& v)
{
    TGerador& g = FGerador;
    if (!positivo(v.vBC) && !positivo(v.taxa) && !positivo(v.qBCProd) && !positivo(v.vAliqProd) && !positivo(v.valor))
        return;
    const TextosContribuicao& t = textos(c);
    const bool porAliquota = (v.vBC + v.taxa).raw() > 0, porQuantidade = (v.vAliqProd + v.qBCProd).raw() > 0;
    if (porAliquota && porQuantidade)
        g.wAlerta(t.idST[1], t.grupoST, t.descST, mistura(c));
    // Here the amount has number 06 in both contributions, so the id table serves and no
    // spelled-out id is needed.
    auto valor = [&] { wValor(t.idST[6], t.valor, v.valor, t.descValor); };
    if (porAliquota) {
        g.wGrupo(t.grupoST, t.idST[1]);
        wValor(t.idST[2], u"vBC"_s, v.vBC, DescricaoBC);
        wTaxa(t.idST[3], t.taxa, v.taxa, t.descTaxa);
        valor();
        g.wGrupo(t.fechaGrupoST);
    }
    if (porQuantidade) {
        g.wGrupo(t.grupoST, t.idST[1]);
        g.wCampo(tcDe4, t.idST[4], u"qBCProd"_s, 1, 16, 1, v.qBCProd, u"BC da CIDE"_s);
        g.wCampo(tcDe4, t.idST[5], u"vAliqProd"_s, 1, 15, 1, v.vAliqProd, u"Valor da alíquota (em reais)"_s);
        valor();
        g.wGrupo(t.fechaGrupoST);
    }
}

void TNFeW::EscreverPIS(int Index)
{
    const TPIS& p = FNFe.Det[Index].Imposto.PIS;
    // PIS here is the descriptor of this file, while Imposto.PIS is the item's data. The values
    // follow the member order of ValoresContribuicao: base, rate, amount, quantity, rate per unit.
    escreverContribuicao(PIS, {CSTPISParaTexto(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::EscreverCOFINS(int Index)
{
    const TCOFINS& c = FNFe.Det[Index].Imposto.COFINS;
    escreverContribuicao(COFINS, {CSTCOFINSParaTexto(c.CST), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

void TNFeW::EscreverPISST(int Index)
{
    const TPISST& p = FNFe.Det[Index].Imposto.PISST;
    // The empty first value stands for the CST, which the substitution group does not have.
    escreverSubstituicao(PIS, {QString(), p.vBc, p.pPis, p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::EscreverCOFINSST(int Index)
{
    const TCOFINSST& c = FNFe.Det[Index].Imposto.COFINSST;
    escreverSubstituicao(COFINS, {QString(), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

void TNFeW::EscreverISSQN(int Index)
{
    const TISSQN& s = FNFe.Det[Index].Imposto.ISSQN;
    TGerador& g = FGerador;
    const double v = versao();
    // The municipality or the service code is enough to write the group, even when all amounts are
    // zero.
    if (!positivo(s.vBC) && !positivo(s.vAliq) && !positivo(s.vISSQN) && s.cMunFG <= 0 && s.cListServ.isEmpty())
        return;
    g.wGrupo(u"ISSQN"_s, u"U01"_s);
    wValor(u"U02"_s, u"vBC"_s, s.vBC, u"Valor da Base de Cálculo do ISSQN"_s);
    wTaxa(u"U03"_s, u"vAliq"_s, s.vAliq, u"Alíquota"_s);
    wValor(u"U04"_s, u"vISSQN"_s, s.vISSQN, u"Valor do Imposto sobre Serviço de Qualquer Natureza"_s);
    g.wCampo(tcInt, u"U05"_s, u"cMunFG"_s, 7, 7, 1, s.cMunFG, u"Código do Município FG"_s);
    // The field has already been written at this point; the alert reports the code but does not
    // hold back the tag.
    if (!CodigoMunicipioValido(s.cMunFG))
        g.wAlerta(u"U05"_s, u"cMunFG"_s, u"Código do Município FG"_s, u"Conteúdo inválido"_s);
    // The layouts expect different spellings of the service code: 1401 fits the older length of 3
    // to 4, 14.01 the later length of 5. The text is passed on as stored, so it must already suit
    // the version.
    if (v < 3.10)
        g.wCampo(tcStr, u"U06"_s, u"cListServ"_s, 3, 4, 1, s.cListServ, u"Lista Prestação de Serviços"_s);
    else
        g.wCampo(tcStr, u"U06"_s, u"cListServ"_s, 5, 5, 1, s.cListServ, u"Lista Prestação de Serviços"_s);
    // Written in the 2.x layouts only. From 3.10 on the id U07 belongs to vDeducao.
    if (v >= 2 && v < 3)
        g.wCampo(tcStr, u"U07"_s, u"cSitTrib"_s, 1, 1, 1, ISSQNSitTribParaTexto(s.cSitTrib),
                 u"Código de Tributação do ISSQN"_s);
    // The deductions and discounts are optional, but indISS and indIncentivo are required and so
    // need a value in every item of these layouts.
    if (v >= 3.10) {
        wValor(u"U07"_s, u"vDeducao"_s, s.vDeducao, u"Valor da Dedução"_s, 0);
        wValor(u"U08"_s, u"vOutro"_s, s.vOutro, u"Valor Outras Deduções"_s, 0);
        wValor(u"U09"_s, u"vDescIncond"_s, s.vDescIncond, u"Valor Desconto Incondicionado"_s, 0);
        wValor(u"U10"_s, u"vDescCond"_s, s.vDescCond, u"Valor Desconto Condicionado"_s, 0);
        wValor(u"U12"_s, u"vISSRet"_s, s.vISSRet, u"Valor Retenção ISS"_s, 0);
        g.wCampo(tcStr, u"U13"_s, u"indISS"_s, 1, 1, 1, IndISSParaTexto(s.indISS), u"Indicador da Exigibilidade do ISS"_s);
        g.wCampo(tcStr, u"U14"_s, u"cServico"_s, 1, 20, 0, s.cServico, u"Código do Serviço"_s);
        g.wCampo(tcInt, u"U15"_s, u"cMun"_s, 1, 7, 0, s.cMun, u"Código do Município"_s);
        g.wCampo(tcInt, u"U16"_s, u"cPais"_s, 1, 4, 0, s.cPais, u"Código do País"_s);
        g.wCampo(tcStr, u"U17"_s, u"nProcesso"_s, 1, 30, 0, s.nProcesso, u"Número do Processo"_s);
        g.wCampo(tcStr, u"U18"_s, u"indIncentivo"_s, 1, 1, 1, IndIncentivoParaTexto(s.indIncentivo),
                 u"Indicador de Incentivo Fiscal"_s);
    }
    g.wGrupo(u"/ISSQN"_s);
}

// Writes the group without looking at the amounts. GerarDetImposto calls it only when
// pICMSInterPart is positive.
void TNFeW::EscreverICMSUFDest(int Index)
{
    const TICMSUFDest& u = FNFe.Det[Index].Imposto.ICMSUFDest;
    TGerador& g = FGerador;
    g.wGrupo(u"ICMSUFDest"_s, u"NA01"_s);
    wValor(u"NA03"_s, u"vBCUFDest"_s, u.vBCUFDest, u"Valor da BC do ICMS na UF do destinatário"_s);
    // The separate base for the FCP exists from version 4 on; earlier layouts have only vBCUFDest.
    if (versao() >= 4)
        wValor(u"NA04"_s, u"vBCFCPUFDest"_s, u.vBCFCPUFDest, u"Valor da BC do ICMS na UF do destinatário"_s);
    wTaxa(u"NA05"_s, u"pFCPUFDest"_s, u.pFCPUFDest, u"Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"_s);
    wTaxa(u"NA07"_s, u"pICMSUFDest"_s, u.pICMSUFDest, u"Alíquota interna da UF do destinatário"_s);
    // Fixed to two decimals, unlike the other rates of the group, whose format is left to wTaxa.
    g.wCampo(tcDe2, u"NA09"_s, u"pICMSInter"_s, 1, 5, 1, u.pICMSInter, u"Alíquota interestadual das UF envolvidas"_s);
    wTaxa(u"NA11"_s, u"pICMSInterPart"_s, u.pICMSInterPart, u"Percentual provisório de partilha entre os Estados"_s);
    wValor(u"NA13"_s, u"vFCPUFDest"_s, u.vFCPUFDest, u"Valor do ICMS realtivo ao Fundo de Combate à Pobreza"_s);
    wValor(u"NA15"_s, u"vICMSUFDest"_s, u.vICMSUFDest, u"Valor do ICMS de partilha para a UF do destinatário"_s);
    wValor(u"NA17"_s, u"vICMSUFRemet"_s, u.vICMSUFRemet, u"Valor do ICMS de partilha para a UF do remetente"_s);
    g.wGrupo(u"/ICMSUFDest"_s);
}

// Reads the item itself and not its Imposto member, because this group stands beside imposto in
// the XML. GerarDet calls it only when pDevol is positive.
void TNFeW::EscreverImpostoDevol(int Index)
{
    const TDetCollectionItem& d = FNFe.Det[Index];
    TGerador& g = FGerador;
    g.wGrupo(u"impostoDevol"_s, u"U50"_s);
    g.wCampo(tcDe2, u"U51"_s, u"pDevol"_s, 1, 5, 1, d.pDevol, u"Percentual da Mercadoria Devolvida"_s);
    // This IPI group is nested in impostoDevol and has its own ids; it does not depend on what
    // EscreverIPI wrote for the item.
    g.wGrupo(u"IPI"_s, u"U60"_s);
    wValor(u"U61"_s, u"vIPIDevol"_s, d.vIPIDevol, u"Valor do IPI Devolvido"_s);
    g.wGrupo(u"/IPI"_s);
    g.wGrupo(u"/impostoDevol"_s);
}

} // namespace nvx::nfe
