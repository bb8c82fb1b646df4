// The closing groups of the NF-e XML writer: intermediary, additional
// information, export, purchase, sugar cane and technical responsible.
#include "fiscal/nfe_model/tnfew.h"

#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

// Either field alone opens the group, but both are then passed to wCampo as required (the 1 before
// the value). An identifier without a CNPJ therefore still writes the group and leaves the missing
// half to the writer core's checks. With both blank after trimming, no element appears.
void TNFeW::GerarinfIntermed()
{
    const TinfIntermed& i = FNFe.infIntermed;
    if (Aparar(i.CNPJ).isEmpty() && Aparar(i.idCadIntTran).isEmpty())
        return;
    FGerador.wGrupo(u"infIntermed"_s, u"YB01"_s);
    FGerador.wCampo(tcStr, u"YB02"_s, u"CNPJ"_s, 14, 14, 1, i.CNPJ, u"CNPJ do Intermediador da Transação"_s);
    FGerador.wCampo(tcStr, u"YB03"_s, u"idCadIntTran"_s, 2, 60, 1, i.idCadIntTran,
                    u"Nome do usuário ou identificação do perfil do vendedor no site do intermediador"_s);
    FGerador.wGrupo(u"/infIntermed"_s);
}

// Writes infAdic when at least one of its five sources has content. The two free texts must hold
// more than blanks, while the lists count by entries, so a single obsCont with empty fields is
// enough to open the group.
void TNFeW::GerarInfAdic()
{
    const TInfAdic& a = FNFe.InfAdic;
    TGerador& g = FGerador;
    if (Aparar(a.infAdFisco).isEmpty() && Aparar(a.infCpl).isEmpty() && a.obsCont.Count() == 0
        && a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
        return;
    g.wGrupo(u"infAdic"_s, u"Z01"_s);
    g.wCampo(tcStr, u"Z02"_s, u"infAdFisco"_s, 1, 2000, 0, a.infAdFisco, u"Informações adicionais de interesse do Fisco"_s);
    g.wCampo(tcStr, u"Z03"_s, u"infCpl"_s, 1, 5000, 0, a.infCpl,
             u"Informações complementares de interesse do contribuinte"_s);

    // The field name goes into the attribute escaped, so that no order or
    // operator text can add markup to the document.
    auto observacao = [&](const QString& grupo, const QString& id, const QString& idCampo, const QString& campo) {
        // This only opens the element: the attribute travels inside the group name, and the caller
        // must still write xTexto and close with the bare name. Since xCampo never passes through
        // wCampo, its length and presence are checked by hand below.
        g.wGrupo(grupo + u" xCampo=\"" + EscaparTextoXML(campo) + u'"', id);
        const QString aparado = Aparar(campo);
        // The length is taken from the trimmed text before escaping, so a name of exactly 20
        // characters passes even if one is an ampersand that takes up more room in the XML.
        if (aparado.size() > 20)
            g.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
        if (aparado.isEmpty())
            g.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
    };
    // The limit raises an alert but does not cut the list. With 12 entries the alert call runs
    // once and the loop still writes all 12, so the output shows what the model held.
    if (a.obsCont.Count() > 10)
        alertaOcorrencias(u"Z04"_s, u"obsCont"_s, 10, u"Observações de interesse do contribuite"_s);
    for (int i = 0; i < a.obsCont.Count(); ++i) {
        observacao(u"obsCont"_s, u"Z04"_s, u"ZO5"_s, a.obsCont[i].xCampo);
        g.wCampo(tcStr, u"Z06"_s, u"xTexto"_s, 1, 60, 1, a.obsCont[i].xTexto, u"Conteúdo do Campo"_s);
        g.wGrupo(u"/obsCont"_s);
    }
    if (a.obsFisco.Count() > 10)
        alertaOcorrencias(u"Z07"_s, u"obsFisco"_s, 10, u"Observações de interesse do fisco"_s);
    for (int i = 0; i < a.obsFisco.Count(); ++i) {
        observacao(u"obsFisco"_s, u"Z07"_s, u"ZO8"_s, Aparar(a.obsFisco[i].xCampo));
        g.wCampo(tcStr, u"Z09"_s, u"xTexto"_s, 1, 60, 1, a.obsFisco[i].xTexto, u"Conteúdo do Campo"_s);
        g.wGrupo(u"/obsFisco"_s);
    }
    for (int i = 0; i < a.procRef.Count(); ++i) {
        g.wGrupo(u"procRef"_s, u"Z10"_s);
        g.wCampo(tcStr, u"Z11"_s, u"nProc"_s, 1, 60, 1, a.procRef[i].nProc, u"Identificador do processo ou ato concessório"_s);
        g.wCampo(tcStr, u"Z12"_s, u"indProc"_s, 1, 1, 1, IndicadorProcessoParaTexto(a.procRef[i].indProc),
                 u"Indicador da origem do processo"_s);
        g.wGrupo(u"/procRef"_s);
    }
    g.wGrupo(u"/infAdic"_s);
}

// The layout version picks both the source fields and the tag names, while the ids ZA02 and ZA03
// stay the same. A 4.00 document with only UFembarq and xLocEmbarq filled writes nothing, because
// from 3.10 on only UFSaidaPais and xLocExporta are read.
void TNFeW::GerarExporta()
{
    const TExporta& e = FNFe.exporta;
    TGerador& g = FGerador;
    const QString descUF = u"Sigla da UF onde ocorrerá o embarque dos produtos"_s;
    const QString descLocal = u"Local onde ocorrerá o embarque dos produtos"_s;
    const bool novo = versao() >= 3.10;
    const QString uf = novo ? e.UFSaidaPais : e.UFembarq;
    const QString local = novo ? e.xLocExporta : e.xLocEmbarq;
    if (Aparar(uf).isEmpty() && Aparar(local).isEmpty())
        return;
    const QString tagUF = novo ? u"UFSaidaPais"_s : u"UFEmbarq"_s;
    g.wGrupo(u"exporta"_s, u"ZA01"_s);
    g.wCampo(tcStr, u"ZA02"_s, tagUF, 2, 2, 1, uf, descUF);
    // The length limits of 2 and 2 cannot tell a real state from a pair such as ZZ, so the code
    // itself is tested separately, under the same tag that was written.
    if (!SiglaUFValida(uf))
        alertaInvalido(u"ZA02"_s, tagUF, descUF);
    g.wCampo(tcStr, u"ZA03"_s, novo ? u"xLocExporta"_s : u"xLocEmbarq"_s, 1, 60, 1, local, descLocal);
    // Written only from 3.10 on, and optional. It plays no part in the test that opens the group,
    // so a dispatch place on its own produces no exporta.
    if (novo)
        g.wCampo(tcStr, u"ZA04"_s, u"xLocDespacho"_s, 1, 60, 0, e.xLocDespacho, u"Local de Despacho"_s);
    g.wGrupo(u"/exporta"_s);
}

// One filled field is enough to open the group, which is why all three are passed as optional.
void TNFeW::GerarCompra()
{
    const TCompra& c = FNFe.compra;
    if (Aparar(c.xNEmp).isEmpty() && Aparar(c.xPed).isEmpty() && Aparar(c.xCont).isEmpty())
        return;
    FGerador.wGrupo(u"compra"_s, u"ZB01"_s);
    FGerador.wCampo(tcStr, u"ZB02"_s, u"xNEmp"_s, 1, 22, 0, c.xNEmp, u"Nota de Empenho"_s);
    FGerador.wCampo(tcStr, u"ZB03"_s, u"xPed"_s, 1, 60, 0, c.xPed, u"Pedido"_s);
    FGerador.wCampo(tcStr, u"ZB04"_s, u"xCont"_s, 1, 60, 0, c.xCont, u"Contrato"_s);
    FGerador.wGrupo(u"/compra"_s);
}

// Only the harvest, the reference month and the two lists decide whether the group exists; totals
// alone do not open it. The totals come from the model as they stand and are not summed here, so
// whoever changes fordia or deduc must also update them there.
void TNFeW::GerarCana()
{
    const TCana& c = FNFe.cana;
    TGerador& g = FGerador;
    if (Aparar(c.safra).isEmpty() && Aparar(c.ref).isEmpty() && c.fordia.Count() == 0 && c.deduc.Count() == 0)
        return;
    g.wGrupo(u"cana"_s, u"ZC01"_s);
    g.wCampo(tcStr, u"ZC02"_s, u"safra"_s, 4, 9, 0, c.safra, u"Identificação da safra"_s);
    g.wCampo(tcStr, u"ZC03"_s, u"ref"_s, 4, 9, 0, c.ref, u"Mês e ano de referência"_s);
    // Same limit as "more than 31", one entry for each day of the longest month: 31 entries pass,
    // 32 raise the alert, and the loop still writes them all.
    if (c.fordia.Count() >= 32)
        alertaOcorrencias(u"ZC04"_s, u"forDia"_s, 31, u"Grupo de Fornecimento diário de cana"_s);
    for (int i = 0; i < c.fordia.Count(); ++i) {
        // The day is an attribute built from a number, so unlike xCampo it needs no escaping.
        g.wGrupo(u"forDia dia=\""_s + QString::number(c.fordia[i].dia) + u'"', u"ZC04"_s);
        g.wCampo(tcDe10, u"ZC06"_s, u"qtde"_s, 11, 21, 1, c.fordia[i].qtde, u"Quantidade"_s);
        g.wGrupo(u"/forDia"_s);
    }
    g.wCampo(tcDe10, u"ZC07"_s, u"qTotMes"_s, 1, 21, 1, c.qTotMes, u"Quantidade Total do Mês"_s);
    g.wCampo(tcDe10, u"ZC08"_s, u"qTotAnt"_s, 1, 21, 1, c.qTotAnt, u"Quantidade Total Anterior"_s);
    g.wCampo(tcDe10, u"ZC09"_s, u"qTotGer"_s, 1, 21, 1, c.qTotGer, u"Quantidade Total Geral"_s);
    if (c.deduc.Count() > 10)
        alertaOcorrencias(u"ZC10"_s, u"deduc"_s, 10, u"Grupo de Deduções – Taxas e Contribuições"_s);
    for (int i = 0; i < c.deduc.Count(); ++i) {
        g.wGrupo(u"deduc"_s, u"ZC10"_s);
        g.wCampo(tcStr, u"ZC11"_s, u"xDed"_s, 1, 60, 1, c.deduc[i].xDed, u"Descrição da Dedução"_s);
        wValor(u"ZC12"_s, u"vDed"_s, c.deduc[i].vDed, u"Valor da Dedução"_s);
        g.wGrupo(u"/deduc"_s);
    }
    // The money totals follow the deductions, and the quantity totals precede them. The layout
    // fixes the sequence of elements, so these blocks cannot be reordered.
    wValor(u"ZC13"_s, u"vFor"_s, c.vFor, u"Valor dos Fornecimentos"_s);
    wValor(u"ZC14"_s, u"vTotDed"_s, c.vTotDed, u"Valor Total da Dedução"_s);
    wValor(u"ZC15"_s, u"vLiqFor"_s, c.vLiqFor, u"Valor Líquido dos Fornecimentos"_s);
    g.wGrupo(u"/cana"_s);
}

// The CNPJ alone decides whether the group is written; a contact, e-mail or phone without it is
// left out.
void TNFeW::GerarinfRespTec()
{
    const TinfRespTec& r = FNFe.infRespTec;
    TGerador& g = FGerador;
    if (r.CNPJ.isEmpty())
        return;
    g.wGrupo(u"infRespTec"_s, u"#081"_s);
    g.wCampoCNPJ(u"#82"_s, r.CNPJ, 1058, true);
    g.wCampo(tcStr, u"#083"_s, u"xContato"_s, 2, 60, 1, r.xContato, u"Nome do Contato"_s);
    g.wCampo(tcStr, u"#084"_s, u"email"_s, 6, 60, 1, r.email, u"Endereço de Email"_s);
    g.wCampo(tcStr, u"#085"_s, u"fone"_s, 7, 12, 1, r.fone, u"Telefone"_s);
    // Identifier and hash go out together or not at all; an id of 0 counts as not configured. The
    // hash is computed over the code and FChaveNFe, so the access key of this document must
    // already be set when this method runs, or the hash would not match it.
    if (FIdCSRT != 0 && !FCSRT.isEmpty()) {
        g.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 2, 2, 1, FIdCSRT,
                 u"Identificador CSRT - Código de Segurança do Responsável Técnico"_s);
        g.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, HashCSRT(FCSRT, FChaveNFe),
                 u"Hash do CSRT - Código de Segurança do Responsável Técnico"_s);
    }
    g.wGrupo(u"/infRespTec"_s);
}

} // namespace nvx::nfe
