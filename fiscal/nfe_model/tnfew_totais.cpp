// The totals, transport, billing and payment groups of the NF-e XML writer.
#include "fiscal/nfe_model/tnfew.h"

#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

namespace {
// Shared by the vServ field of ISSQNtot and the one of retTransp, so a change of wording here
// shows up for both fields.
const QString DescricaoServicos =
    u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"_s;
} // namespace

// Runs in document order: ICMSTot is written for every invoice, while ISSQNtot and retTrib appear
// only when their amounts call for them. The NF-e schema defines its elements as a sequence, so
// the order of the calls is the order of the XML, and moving a line changes the layout even though
// no value changes.
void TNFeW::GerarTotal()
{
    const TTotal& t = FNFe.Total;
    const TICMSTot& i = t.ICMSTot;
    const double v = versao();
    // A reference, not a copy: the groups opened here and the fields written through wValor have
    // to land in the same generator. A name passed to wGrupo opens a group and the same name with
    // a leading slash closes it, so the calls must stay paired.
    TGerador& g = FGerador;
    g.wGrupo(u"total"_s, u"W01"_s);
    g.wGrupo(u"ICMSTot"_s, u"W02"_s);
    wValor(u"W03"_s, u"vBC"_s, i.vBC, u"Valor da BC do ICMS"_s);
    wValor(u"W04"_s, u"vICMS"_s, i.vICMS, u"Valor do ICMS"_s);
    // The literal 3.10 is the number 3.1, so layouts 3.1 and 4 take this branch and layout 2 skips
    // it. The trailing 0 on the three UF shares gives them a minimum occurrence of zero, which
    // vICMSDeson does not get.
    if (v >= 3.10) {
        wValor(u"W04a"_s, u"vICMSDeson"_s, i.vICMSDeson, u"Valor do ICMS Desoneração"_s);
        wValor(u"W04c"_s, u"vFCPUFDest"_s, i.vFCPUFDest, u"Valor do ICMS"_s, 0);
        wValor(u"W04e"_s, u"vICMSUFDest"_s, i.vICMSUFDest, u"Valor do ICMS"_s, 0);
        wValor(u"W04g"_s, u"vICMSUFRemet"_s, i.vICMSUFRemet, u"Valor do ICMS"_s, 0);
    }
    if (v >= 4)
        wValor(u"W04h"_s, u"vFCP"_s, i.vFCP, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s);
    wValor(u"W05"_s, u"vBCST"_s, i.vBCST, u"Valor da BC do ICMS ST"_s);
    wValor(u"W06"_s, u"vST"_s, i.vST, u"Valor TOTAL Icms substituição Tributária"_s);
    // These two fields belong between vST and vProd, which is why the test for layout 4 is
    // repeated at several points instead of being gathered into one block.
    if (v >= 4) {
        wValor(u"W06a"_s, u"vFCPST"_s, i.vFCPST, u"Valor do FCP retido por Substituição Tributária"_s);
        wValor(u"W06b"_s, u"vFCPSTRet"_s, i.vFCPSTRet, u"Valor do FCP retido por Substituição Tributária"_s);
    }
    wValor(u"W07"_s, u"vProd"_s, i.vProd, u"Valor Total Bruto dos Produtos ou Serviços"_s);
    wValor(u"W08"_s, u"vFrete"_s, i.vFrete, u"Valor Total do Frete"_s);
    wValor(u"W09"_s, u"vSeg"_s, i.vSeg, u"Valor Total do Seguro"_s);
    wValor(u"W10"_s, u"vDesc"_s, i.vDesc, u"Valor do desconto"_s);
    wValor(u"W11"_s, u"vII"_s, i.vII, u"Valor do Imposto de Importação"_s);
    wValor(u"W12"_s, u"vIPI"_s, i.vIPI, u"Valor do Imposto sobre Produtos Industrializados"_s);
    if (v >= 4)
        wValor(u"W12a"_s, u"vIPIDevol"_s, i.vIPIDevol, u"Valor do IPI Devolvido"_s);
    wValor(u"W13"_s, u"vPIS"_s, i.vPIS, u"Valor do PIS"_s);
    wValor(u"W14"_s, u"vCOFINS"_s, i.vCOFINS, u"Valor do COFINS"_s);
    wValor(u"W15"_s, u"vOutro"_s, i.vOutro, u"Outras Despesas Acessórias"_s);
    wValor(u"W16"_s, u"vNF"_s, i.vNF, u"Valor Total do DF-e"_s);
    wValor(u"W16a"_s, u"vTotTrib"_s, i.vTotTrib, u"Valor Aproximado Total de Tributos"_s, 0);
    g.wGrupo(u"/ICMSTot"_s);

    const TISSQNtot& s = t.ISSQNtot;
    // Only these five amounts open the group. The deductions, discounts and retained ISS further
    // down do not count, so a record holding nothing but vISSRet leaves ISSQNtot out altogether.
    if (positivo(s.vServ) || positivo(s.vBC) || positivo(s.vISS) || positivo(s.vPIS) || positivo(s.vCOFINS)) {
        g.wGrupo(u"ISSQNtot"_s, u"W17"_s);
        wValor(u"W18"_s, u"vServ"_s, s.vServ, DescricaoServicos, 0);
        wValor(u"W19"_s, u"vBC"_s, s.vBC, u"Valor da BC do ICMS"_s, 0);
        wValor(u"W20"_s, u"vISS"_s, s.vISS, u"Valor do Imposto sobre Serviço"_s, 0);
        wValor(u"W21"_s, u"vPIS"_s, s.vPIS, u"Valor do PIS"_s, 0);
        wValor(u"W22"_s, u"vCOFINS"_s, s.vCOFINS, u"Valor do COFINS"_s, 0);
        if (v >= 3.10) {
            // The minimum of 1 makes the date a required field as soon as the group is open from
            // layout 3.10 on, whereas the amounts around it are optional.
            g.wCampo(tcDat, u"W22a"_s, u"dCompet"_s, 10, 10, 1, s.dCompet, u"Data da Prestação do Serviço"_s);
            wValor(u"W22b"_s, u"vDeducao"_s, s.vDeducao, u"Valor da Dedução"_s, 0);
            wValor(u"W22c"_s, u"vOutro"_s, s.vOutro, u"Valor Outras Deduções"_s, 0);
            wValor(u"W22d"_s, u"vDescIncond"_s, s.vDescIncond, u"Valor Desconto Incondicionado"_s, 0);
            wValor(u"W22e"_s, u"vDescCond"_s, s.vDescCond, u"Valor Desconto Condicionado"_s, 0);
            wValor(u"W22f"_s, u"vISSRet"_s, s.vISSRet, u"Valor Retenção ISS"_s, 0);
            // The enum has a value for no special regime, and that value must not reach the XML,
            // so the field is skipped by this test and not left to the generator.
            if (s.cRegTrib != RTISSNenhum)
                g.wCampo(tcStr, u"W22g"_s, u"cRegTrib"_s, 1, 1, 0, RegTribISSQNParaTexto(s.cRegTrib),
                         u"Código do Regime Especial de Tributação"_s);
        }
        g.wGrupo(u"/ISSQNtot"_s);
    }

    const TretTrib& r = t.retTrib;
    // The test covers the same seven amounts that are written below as optional fields, so the
    // group is not opened unless at least one of them is set. A retention added to the group needs
    // to be added here too.
    if (positivo(r.vRetPIS) || positivo(r.vRetCOFINS) || positivo(r.vRetCSLL) || positivo(r.vBCIRRF)
        || positivo(r.vIRRF) || positivo(r.vBCRetPrev) || positivo(r.vRetPrev)) {
        g.wGrupo(u"retTrib"_s, u"W23"_s);
        wValor(u"W24"_s, u"vRetPIS"_s, r.vRetPIS, u"Valor Retido do PIS"_s, 0);
        wValor(u"W25"_s, u"vRetCOFINS"_s, r.vRetCOFINS, u"Valor Retido do COFINS"_s, 0);
        wValor(u"W26"_s, u"vRetCSLL"_s, r.vRetCSLL, u"Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"_s, 0);
        wValor(u"W27"_s, u"vBCIRRF"_s, r.vBCIRRF, u"Base de Cálculo do IRRF"_s, 0);
        wValor(u"W28"_s, u"vIRRF"_s, r.vIRRF, u"Valor do Imposto de Renda Retido na Fonte"_s, 0);
        wValor(u"W29"_s, u"vBCRetPrev"_s, r.vBCRetPrev, u"Base de Cálculo da Retenção da Previdência Social"_s, 0);
        wValor(u"W30"_s, u"vRetPrev"_s, r.vRetPrev, u"Valor da Retenção da Previdência Social"_s, 0);
        g.wGrupo(u"/retTrib"_s);
    }
    g.wGrupo(u"/total"_s);
}

// Writes the freight mode first and without a condition, then the carrier, the retained ICMS, the
// vehicle, the trailers, wagon and barge, and last the volumes. Each optional group has its own
// test for content, so an invoice without transport data still gets a transp group holding
// modFrete.
void TNFeW::GerarTransp()
{
    const TTransp& t = FNFe.Transp;
    TGerador& g = FGerador;
    const QString descUF = u"Sigla da UF"_s;
    // Trims before testing, so a field of spaces counts as blank and cannot open a group on its
    // own.
    auto branco = [](const QString& s) { return Aparar(s).isEmpty(); };
    g.wGrupo(u"transp"_s, u"X01"_s);
    g.wCampo(tcStr, u"X02"_s, u"modFrete"_s, 1, 1, 1, ModalidadeFreteParaTexto(t.modFrete), u"Modalidade do Frete"_s);

    const TTransporta& c = t.Transporta;
    if (!branco(c.CNPJCPF) || !branco(c.xNome) || !branco(c.IE) || !branco(c.xEnder) || !branco(c.xMun)
        || !branco(c.UF)) {
        g.wGrupo(u"transporta"_s, u"X03"_s);
        // One stored string serves for both kinds of taxpayer number, hence the two field ids X04
        // and X05 in a single call.
        if (!branco(c.CNPJCPF))
            g.wCampoCNPJCPF(u"X04"_s, u"X05"_s, c.CNPJCPF, true, true);
        g.wCampo(tcStr, u"X06"_s, u"xNome"_s, 1, 60, 0, c.xNome, u"Razão Social ou Nome"_s);
        // The word ISENTO is kept as text because reducing it to digits would leave nothing. Other
        // registrations lose their punctuation: 123.456.789 goes out as 123456789.
        g.wCampo(tcStr, u"X07"_s, u"IE"_s, 2, 14, 0, Aparar(c.IE) == u"ISENTO" ? c.IE : ApenasDigitos(c.IE),
                 u"Inscrição Estadual"_s);
        g.wCampo(tcStr, u"X08"_s, u"xEnder"_s, 1, 60, 0, c.xEnder, u"Endereço Completo"_s);
        g.wCampo(tcStr, u"X09"_s, u"xMun"_s, 1, 60, 0, c.xMun, u"Nome do Município"_s);
        // The state is optional for a carrier, so it is checked only when present. For vehicles it
        // is required, and there the check runs every time.
        if (!branco(c.UF)) {
            g.wCampo(tcStr, u"X10"_s, u"UF"_s, 1, 2, 0, c.UF, descUF);
            alertaUF(u"X10"_s, c.UF);
        }
        g.wGrupo(u"/transporta"_s);
    }

    const TretTransp& r = t.retTransp;
    // One filled value is enough to open the group, and then all its fields are passed on. With
    // only a CFOP given, the amounts are still handed over as they stand.
    if (positivo(r.vServ) || positivo(r.vBCRet) || positivo(r.pICMSRet) || positivo(r.vICMSRet) || !branco(r.CFOP)
        || r.cMunFG > 0) {
        g.wGrupo(u"retTransp"_s, u"X11"_s);
        wValor(u"X12"_s, u"vServ"_s, r.vServ, DescricaoServicos);
        wValor(u"X13"_s, u"vBCRet"_s, r.vBCRet, u"BC da Retenção do ICMS"_s);
        g.wCampo(tcDe2, u"X14"_s, u"pICMSRet"_s, 1, 5, 1, r.pICMSRet, u"Alíquota da Retenção"_s);
        wValor(u"X15"_s, u"vICMSRet"_s, r.vICMSRet, u"Valor do ICMS Retido"_s);
        g.wCampo(tcEsp, u"X16"_s, u"CFOP"_s, 4, 4, 1, ApenasDigitos(r.CFOP), u"CFOP"_s);
        // The code is a number in the model and becomes text here, with a fixed length of seven
        // characters. An unset 0 turns into the single character 0, which does not meet that
        // length.
        g.wCampo(tcStr, u"X17"_s, u"cMunFG"_s, 7, 7, 1, QString::number(r.cMunFG), u"Código do Município FG"_s);
        alertaMunicipio(u"X17"_s, u"cMunFG"_s, r.cMunFG, u"Código do Município FG"_s);
        g.wGrupo(u"/retTransp"_s);
    }

    // The towing vehicle and the trailers have the same four fields and differ only in group name
    // and field ids, so these come in as arguments. The closing tag is built from the same name,
    // reboque giving /reboque, which keeps the pair matched.
    auto veiculo = [&](const QString& grupo, const QString& id, const QString& idPlaca, const QString& idUF,
                       const QString& idRNTC, const TVeiculo& v) {
        g.wGrupo(grupo, id);
        g.wCampo(tcStr, idPlaca, u"placa"_s, 6, 7, 1, v.placa, u"Placa do Veículo"_s);
        g.wCampo(tcStr, idUF, u"UF"_s, 2, 2, 1, v.UF, descUF);
        alertaUF(idUF, v.UF);
        g.wCampo(tcStr, idRNTC, u"RNTC"_s, 1, 20, 0, v.RNTC,
                 u"Registro Nacional de Transportador de Carga (ANTT)"_s);
        g.wGrupo(u'/' + grupo);
    };
    const TveicTransp& vt = t.veicTransp;
    if (!branco(vt.placa) || !branco(vt.UF) || !branco(vt.RNTC))
        veiculo(u"veicTransp"_s, u"X18"_s, u"X19"_s, u"X20"_s, u"X21"_s, vt);
    // The limit raises an alert but cuts nothing off: with seven trailers there is one alert, and
    // the loop below still writes seven groups.
    if (t.Reboque.Count() > 5)
        alertaOcorrencias(u"X22"_s, u"reboque"_s, 5, u"Reboque"_s);
    for (int i = 0; i < t.Reboque.Count(); ++i)
        veiculo(u"reboque"_s, u"X22"_s, u"X23"_s, u"X24"_s, u"X25"_s, t.Reboque[i]);
    g.wCampo(tcStr, u"X25a"_s, u"vagao"_s, 1, 20, 0, t.vagao, u"Identificação do vagão"_s);
    g.wCampo(tcStr, u"X25b"_s, u"balsa"_s, 1, 20, 0, t.balsa, u"Identificação da balsa"_s);

    for (int i = 0; i < t.Vol.Count(); ++i) {
        const TVolCollectionItem& vol = t.Vol[i];
        g.wGrupo(u"vol"_s, u"X26"_s);
        g.wCampo(tcInt, u"X27"_s, u"qVol"_s, 1, 15, 1, vol.qVol, u"Quantidade de volumes transportados"_s);
        g.wCampo(tcStr, u"X28"_s, u"esp"_s, 1, 60, 0, vol.esp, u"Espécie dos volumes transportados"_s);
        g.wCampo(tcStr, u"X29"_s, u"marca"_s, 1, 60, 0, vol.marca, u"Marca dos volumes transportados"_s);
        g.wCampo(tcStr, u"X30"_s, u"nVol"_s, 1, 60, 0, vol.nVol, u"Numeração dos volumes transportados"_s);
        g.wCampo(tcDe3, u"X31"_s, u"pesoL"_s, 1, 15, 0, vol.pesoL, u"Peso Líquido (em kg)"_s);
        g.wCampo(tcDe3, u"X32"_s, u"pesoB"_s, 1, 15, 0, vol.pesoB, u"Peso Bruto (em kg)"_s);
        // Every seal gets a lacres group of its own, so three seals give three groups with one
        // nLacre each, not one group with three numbers.
        for (int k = 0; k < vol.Lacres.Count(); ++k) {
            g.wGrupo(u"lacres"_s, u"X33"_s);
            g.wCampo(tcStr, u"X34"_s, u"nLacre"_s, 1, 60, 1, vol.Lacres[k].nLacre, u"Número dos Lacres"_s);
            g.wGrupo(u"/lacres"_s);
        }
        g.wGrupo(u"/vol"_s);
    }
    g.wGrupo(u"/transp"_s);
}

// Writes the bill, if there is one, followed by its instalments. Either part can occur without the
// other.
void TNFeW::GerarCobr()
{
    const TCobr& c = FNFe.Cobr;
    TGerador& g = FGerador;
    const bool v4 = versao() >= 4;
    const bool fatura = !Aparar(c.Fat.nFat).isEmpty() || positivo(c.Fat.vOrig) || positivo(c.Fat.vDesc)
                        || positivo(c.Fat.vLiq);
    // Leaves before cobr is opened, since otherwise an invoice with neither bill nor instalments
    // would carry an empty group.
    if (!fatura && c.Dup.Count() == 0)
        return;
    g.wGrupo(u"cobr"_s, u"Y01"_s);
    if (fatura) {
        // The conditional applies to the whole of the && expression, so the bill fields become
        // required only with the option switched on and layout 4 or later. In layout 3.10 the
        // option has no effect.
        const int req = FOpcoes.CamposFatObrigatorios && v4 ? 1 : 0;
        g.wGrupo(u"fat"_s, u"Y02"_s);
        // The schema lets a bill go without its number, never with an empty one.
        g.wCampo(tcStr, u"Y03"_s, u"nFat"_s, 1, 60, Aparar(c.Fat.nFat).isEmpty() ? 0 : req, c.Fat.nFat,
                 u"Número da fatura"_s);
        // The three amounts follow req directly, with no test for content such as the bill number
        // has.
        wValor(u"Y04"_s, u"vOrig"_s, c.Fat.vOrig, u"Valor Original da Fatura"_s, req);
        wValor(u"Y05"_s, u"vDesc"_s, c.Fat.vDesc, u"Valor do desconto"_s, req);
        wValor(u"Y06"_s, u"vLiq"_s, c.Fat.vLiq, u"Valor Líquido da Fatura"_s, req);
        g.wGrupo(u"/fat"_s);
    }
    for (int i = 0; i < c.Dup.Count(); ++i) {
        const TDupCollectionItem& d = c.Dup[i];
        g.wGrupo(u"dup"_s, u"Y07"_s);
        // Number and due date may be left out, never written empty.
        const bool semNumero = Aparar(d.nDup).isEmpty();
        // This is day zero of the Delphi date type, used here as the mark for a date not set. Only
        // that exact day counts as missing.
        const bool semData = d.dVenc.date() == QDate(1899, 12, 30);
        // In layout 4 a number such as 001 is passed as required and a blank one as optional; in
        // earlier layouts the minimum is 0 either way. The due date follows the same rule.
        g.wCampo(tcStr, u"Y08"_s, u"nDup"_s, 1, 60, v4 && !semNumero ? 1 : 0, d.nDup, u"Número da duplicata"_s);
        g.wCampo(tcDat, u"Y09"_s, u"dVenc"_s, 10, 10, v4 && !semData ? 1 : 0, d.dVenc, u"Data de vencimento"_s);
        wValor(u"Y10"_s, u"vDup"_s, d.vDup, u"Valor da duplicata"_s);
        g.wGrupo(u"/dup"_s);
    }
    // Counted after the loop, so instalments beyond 120 are already written when the alert is
    // raised.
    if (c.Dup.Count() > 120)
        alertaOcorrencias(u"Y07"_s, u"dup"_s, 120, u"Numero do item"_s);
    g.wGrupo(u"/cobr"_s);
}

// The same list takes two shapes. From layout 4 on, one pag group encloses a detPag for each
// payment; before that, each payment is a pag group of its own. Two payments thus give one pag
// with two detPag, or two separate pag groups.
void TNFeW::GerarPag()
{
    const TpagCollection& pag = FNFe.pag;
    TGerador& g = FGerador;
    const bool v4 = versao() >= 4;
    // Opened before the loop and outside any test for content, so an empty payment list still
    // yields a pag group in layout 4, while earlier layouts then write nothing. The closing call
    // after the loop depends on the same flag.
    if (v4)
        g.wGrupo(u"pag"_s, u"YA01"_s);
    for (int i = 0; i < pag.Count(); ++i) {
        const TpagCollectionItem& p = pag[i];
        g.wGrupo(v4 ? u"detPag"_s : u"pag"_s, v4 ? u"YA01a"_s : u"YA01"_s);
        if (v4)
            g.wCampo(tcStr, u"YA01b"_s, u"indPag"_s, 1, 1, 0, IndicadorPagamentoParaTexto(p.indPag),
                     u"Indicador da forma de pagamento"_s);
        g.wCampo(tcStr, u"YA02"_s, u"tPag"_s, 2, 2, 1, FormaPagamentoParaTexto(p.tPag), u"Forma de Pagamento"_s);
        wValor(u"YA03"_s, u"vPag"_s, p.vPag, u"Valor do Pagamento"_s);
        // Card details need a credit or debit payment and also either a CNPJ or a stated
        // integration type. Other means of payment get no card group even if those fields are
        // filled.
        if ((p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito)
            && (!p.CNPJ.isEmpty() || p.tpIntegra != tiNaoInformado)) {
            g.wGrupo(u"card"_s, u"YA04"_s);
            g.wCampo(tcStr, u"YA04a"_s, u"tpIntegra"_s, 1, 1, 1, TipoIntegracaoParaTexto(p.tpIntegra),
                     u"Tipo de Integração para pagamento"_s);
            // Brand and authorisation number are tied to the CNPJ: without it the card group holds
            // tpIntegra alone.
            if (!p.CNPJ.isEmpty()) {
                g.wCampo(tcStr, u"YA05"_s, u"CNPJ"_s, 14, 14, 0, p.CNPJ, u"CNPJ(MF)"_s);
                g.wCampo(tcStr, u"YA06"_s, u"tBand"_s, 2, 2, 0, BandeiraCartaoParaTexto(p.tBand),
                         u"Bandeira da Operadora de Cartão"_s);
                g.wCampo(tcStr, u"YA07"_s, u"cAut"_s, 1, 20, 0, p.cAut, u"Número da Autorização"_s);
            }
            g.wGrupo(u"/card"_s);
        }
        g.wGrupo(v4 ? u"/detPag"_s : u"/pag"_s);
    }
    if (pag.Count() > 100)
        alertaOcorrencias(u"YA01"_s, u"pag"_s, 100, QString());
    if (v4) {
        // The change belongs to the payments as a whole, so it is read from the collection and
        // written once, after the last detPag and inside the enclosing pag.
        wValor(u"YA09"_s, u"vTroco"_s, pag.vTroco, u"Valor do Pagamento"_s, 0);
        g.wGrupo(u"/pag"_s);
    }
}

} // namespace nvx::nfe
