// The ICMS group of the NF-e XML writer: one subgroup per tax situation (CST
// of the normal regime, CSOSN of the simple national regime).
#include "fiscal/nfe_model/tnfew.h"

#include "fiscal/nfe_model/tnfe.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

// Writes the ICMS group of one item. The issuer's CRT picks the CST or the CSOSN branch, the code
// inside it gives the subgroup name, and a switch picks the fields. The lambdas at the top are
// bound by reference to this item's values and write as soon as they are called, so the order of
// calls in a case is the order of the tags in the XML. Some blocks test their own amounts and the
// layout version, while others write without a test and leave the decision to the case. The
// document itself is only read.
void TNFeW::EscreverICMS(int Index)
{
    const TICMS& icms = FNFe.Det[Index].Imposto.ICMS;
    TGerador& g = FGerador;
    const double v = versao();
    const bool v4 = v >= 4;

    // Several situations share one subgroup, so the name alone does not tell the CST: an item with
    // CST 41 opens ICMS40 and its CST field carries the code. cstRep60 moves with the layout, to
    // ICMS60 before version 4 and to ICMSST from version 4 on.
    auto SufixoGrupoICMS = [&](TdfCSTIcms cst) -> QString {
        switch (cst) {
        case cst00: return u"00"_s;
        case cst10: return u"10"_s;
        case cst20: return u"20"_s;
        case cst30: return u"30"_s;
        case cst40: case cst41: case cst50: return u"40"_s;
        case cst51: return u"51"_s;
        case cst60: return u"60"_s;
        case cst70: return u"70"_s;
        case cst80: return u"80"_s;
        case cst81: return u"81"_s;
        case cst90: return u"90"_s;
        case cstPart10: case cstPart90: return u"Part"_s;
        case cstRep41: return u"ST"_s;
        case cstRep60: return v < 4 ? u"60"_s : u"ST"_s;
        default: return QString();
        }
    };
    // True when the option applies to the environment of this document. With fgtSomenteProducao
    // and a document in taHomologacao it is false, and the retained ST fields then depend on their
    // amounts alone.
    auto DeveGerarTagRejeicao938 = [&]() {
        const TForcarGeracaoTag f = FOpcoes.ForcarGerarTagRejeicao938;
        const TdfTipoAmbiente amb = FNFe.Ide.tpAmb;
        return f == fgtSempre || (f == fgtSomenteProducao && amb == taProducao)
               || (f == fgtSomenteHomologacao && amb == taHomologacao);
    };

    // The field catalogue: each field with its id, kind, value and description.
    auto modBC = [&](int req = 1) {
        // The req parameter of these lambdas is handed on as the field's required flag. It
        // defaults to 1, and a case passes 0 where the field is optional for that situation.
        g.wCampo(tcStr, u"N13"_s, u"modBC"_s, 1, 1, req, DeterminacaoBaseIcmsParaTexto(icms.modBC),
                 u"Modalidade de determinação da BC do ICMS"_s);
    };
    // CST 20, 51 and 70 use the default and so require the reduction; proprios passes 0, which
    // makes it optional for the codes that mix several kinds of operation.
    auto pRedBC = [&](int req = 1) { wTaxa(u"N14"_s, u"pRedBC"_s, icms.pRedBC, u"Percentual da Redução de BC"_s, req); };
    auto vBC = [&] { wValor(u"N15"_s, u"vBC"_s, icms.vBC, u"Valor da BC do ICMS"_s); };
    auto pICMS = [&] { wTaxa(u"N16"_s, u"pICMS"_s, icms.pICMS, u"Alíquota do imposto"_s); };
    auto vICMS = [&](int req = 1) { wValor(u"N17"_s, u"vICMS"_s, icms.vICMS, u"Valor do ICMS"_s, req); };
    auto pFCP = [&](int req = 1) {
        wTaxa(u"N17b"_s, u"pFCP"_s, icms.pFCP, u"Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s, req);
    };
    auto vFCP = [&](int req = 1) {
        wValor(u"N17c"_s, u"vFCP"_s, icms.vFCP, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s, req);
    };
    // One positive amount is enough to write all three fields, so the group is never split: vBCFCP
    // 0, pFCP 2 and vFCP 0 still gives the three tags. Below version 4 nothing is written,
    // whatever the amounts.
    auto blocoFCP = [&](int req = 1) {
        if (v4 && (positivo(icms.vBCFCP) || positivo(icms.pFCP) || positivo(icms.vFCP))) {
            wValor(u"N17a"_s, u"vBCFCP"_s, icms.vBCFCP, u"Valor da Base de Cálculo do FCP"_s, req);
            pFCP(req);
            vFCP(req);
        }
    };
    // Has no test of its own. CST 10, 30, 70 and CSOSN 201, 202, 203 call it in every case, while
    // CST 90 and CSOSN 900 first look for a positive vBCST or vICMSST.
    auto blocoST = [&](bool pMVAST2 = false) {
        g.wCampo(tcStr, u"N18"_s, u"modBCST"_s, 1, 1, 1, DeterminacaoBaseIcmsSTParaTexto(icms.modBCST),
                 u"Modalidade de determinação da BC do ICMS ST"_s);
        const QString descMVA = u"Percentual da margem de valor Adicionado do ICMS ST"_s;
        // The flag pins pMVAST to the two-decimal kind; otherwise its format is left to wTaxa like
        // the other rates. Only the case of CST 90 and cstPart90 passes true.
        if (pMVAST2)
            g.wCampo(tcDe2, u"N19"_s, u"pMVAST"_s, 1, 5, 0, icms.pMVAST, descMVA);
        else
            wTaxa(u"N19"_s, u"pMVAST"_s, icms.pMVAST, descMVA, 0);
        wTaxa(u"N20"_s, u"pRedBCST"_s, icms.pRedBCST, u"Percentual da Redução de BC do ICMS ST"_s, 0);
        wValor(u"N21"_s, u"vBCST"_s, icms.vBCST, u"Valor da BC do ICMS ST"_s);
        wTaxa(u"N22"_s, u"pICMSST"_s, icms.pICMSST, u"Alíquota do imposto do ICMS ST"_s);
        wValor(u"N23"_s, u"vICMSST"_s, icms.vICMSST, u"Valor do ICMS Substituição Tributaria"_s);
    };
    // Works like blocoFCP for the substitution amounts: any one of the three brings in all of
    // them, from version 4 on. CST 90 and CSOSN 201 pass 0 and make the fields optional.
    auto blocoFCPST = [&](int req = 1) {
        if (v4 && (positivo(icms.vBCFCPST) || positivo(icms.pFCPST) || positivo(icms.vFCPST))) {
            wValor(u"N23a"_s, u"vBCFCPST"_s, icms.vBCFCPST,
                   u"Valor da Base de Cálculo do FCP por Substituição Tributária"_s, req);
            wTaxa(u"N23b"_s, u"pFCPST"_s, icms.pFCPST, u"Percentual do FCP retido por Substituição Tributária"_s, req);
            wValor(u"N23d"_s, u"vFCPST"_s, icms.vFCPST, u"Valor do FCP retido por Substituição Tributária"_s, req);
        }
    };
    // The caller supplies the version test because the threshold differs: 3.00 for CST 70, but
    // 3.10 for CST 20, 30 and 90. CST 40, 41 and 50 do not use this block, since their fields have
    // the ids N13a and N13b.
    auto blocoDesoneracao = [&](bool versaoOk) {
        // The amount alone decides. A motDesICMS filled in beside a zero vICMSDeson writes
        // nothing.
        if (versaoOk && positivo(icms.vICMSDeson)) {
            wValor(u"N27a"_s, u"vICMSDeson"_s, icms.vICMSDeson, u"Valor do ICMS Desoneração"_s);
            g.wCampo(tcStr, u"N28"_s, u"motDesICMS"_s, 1, 2, 1, MotivoDesoneracaoParaTexto(icms.motDesICMS),
                     u"Motivo da desoneração do ICMS"_s);
        }
    };
    auto caudaPartilha = [&](bool partilha) {
        if (!icms.UFST.isEmpty() || icms.pBCOp.raw() != 0 || partilha) {
            // pBCOp goes before UFST although its id is the higher one. The sequence of calls sets
            // the order in the XML, not the ids, so do not sort these two.
            wTaxa(u"N25"_s, u"pBCOp"_s, icms.pBCOp, u"Percentual da BC operação própria"_s);
            g.wCampo(tcStr, u"N24"_s, u"UFST"_s, 2, 2, 1, icms.UFST, u"UF para qual é devido o ICMS ST"_s);
        }
    };
    auto vBCSTRet = [&](const QString& desc) { wValor(u"N26"_s, u"vBCSTRet"_s, icms.vBCSTRet, desc); };
    auto pST = [&](const QString& id, int req) {
        wTaxa(id, u"pST"_s, icms.pST, u"Alíquota suportada pelo Consumidor Final"_s, req);
    };
    auto vICMSSubstituto = [&](int req) {
        wValor(u"N26b"_s, u"vICMSSubstituto"_s, icms.vICMSSubstituto, u"Valor do ICMS Substituto"_s, req);
    };
    auto vICMSSTRet = [&] {
        wValor(u"N27"_s, u"vICMSSTRet"_s, icms.vICMSSTRet, u"Valor do ICMS Substituição Tributaria Retido"_s);
    };
    // Any positive retained amount, or the forcing option, brings in the whole block. With all
    // amounts at zero, fgtSempre and version 4, the four fields are still passed on as required;
    // in version 3.10 only vBCSTRet and vICMSSTRet are.
    auto blocoRetido = [&](const QString& idPST) {
        const bool forcar = DeveGerarTagRejeicao938();
        if (positivo(icms.vBCSTRet) || positivo(icms.pST) || positivo(icms.vICMSSubstituto)
            || positivo(icms.vICMSSTRet) || forcar) {
            vBCSTRet(u"Valor da BC do ICMS ST Retido"_s);
            if (v4) {
                pST(idPST, 1);
                vICMSSubstituto(forcar ? 1 : 0);
            }
            vICMSSTRet();
        }
    };
    // These are the FCP amounts retained earlier, kept apart from those of blocoFCPST. CST 60 and
    // CSOSN 500 share this block, while the ST group writes the same fields itself as optional
    // ones.
    auto blocoFCPRetido = [&] {
        if (v4 && (positivo(icms.vBCFCPSTRet) || positivo(icms.pFCPSTRet) || positivo(icms.vFCPSTRet))) {
            wValor(u"N27a"_s, u"vBCFCPSTRet"_s, icms.vBCFCPSTRet,
                   u"Valor da Base de Cálculo do FCP por Substituição Tributária"_s);
            wTaxa(u"N27b"_s, u"pFCPSTRet"_s, icms.pFCPSTRet,
                  u"Percentual do FCP retido anteriormente por Substituição Tributária"_s);
            wValor(u"N27d"_s, u"vFCPSTRet"_s, icms.vFCPSTRet, u"Valor do FCP retido por Substituição Tributária"_s);
        }
    };
    auto camposEfetivos = [&] {
        wTaxa(u"N34"_s, u"pRedBCEfet"_s, icms.pRedBCEfet, u"Percentual de redução da base de cálculo efetiva"_s);
        wValor(u"N35"_s, u"vBCEfet"_s, icms.vBCEfet, u"Valor da base de cálculo efetiva"_s);
        wTaxa(u"N36"_s, u"pICMSEfet"_s, icms.pICMSEfet, u"Alíquota do ICMS efetiva"_s);
        wValor(u"N37"_s, u"vICMSEfet"_s, icms.vICMSEfet, u"Valor do ICMS efetivo"_s);
    };
    // Worked out once for the item. One positive value of the four makes camposEfetivos write all
    // of them, so the zero ones go along.
    const bool efetivo = positivo(icms.pRedBCEfet) || positivo(icms.vBCEfet) || positivo(icms.pICMSEfet)
                         || positivo(icms.vICMSEfet);
    auto blocoEfetivo = [&] {
        if (v4 && efetivo)
            camposEfetivos();
    };
    auto proprios = [&] { // own operation of ICMS90, ICMSPart90 and ICMSSN900
        // A rate alone does not open this block: with pICMS 18 but vBC and vICMS at zero nothing
        // is written.
        if (positivo(icms.vBC) || positivo(icms.vICMS)) {
            modBC();
            vBC();
            // Here the reduction follows vBC, while in baseReduzida it comes before it. The two
            // sequences must stay separate, because the subgroups differ in their field order.
            pRedBC(0);
            pICMS();
            vICMS();
        }
    };
    auto baseReduzida = [&] { // own operation of ICMS20 and ICMS70
        modBC();
        pRedBC();
        vBC();
        pICMS();
        vICMS();
        // The FCP fields are part of this block, so CST 20 and 70 must not call blocoFCP again or
        // the tags would appear twice. CST 90 calls it on its own after proprios.
        blocoFCP();
    };
    // Written without a test for CSOSN 101 and 201. CSOSN 900 calls it only when pCredSN is
    // positive.
    auto credito = [&] {
        wTaxa(u"N29"_s, u"pCredSN"_s, icms.pCredSN, u"Alíquota aplicável de cálculo do crédito (Simples Nacional)."_s);
        wValor(u"N30"_s, u"vCredICMSSN"_s, icms.vCredICMSSN,
               u"Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"_s);
    };
    auto orig = [&] {
        g.wCampo(tcStr, u"N11"_s, u"orig"_s, 1, 1, 1, OrigemMercadoriaParaTexto(icms.orig), u"Origem da mercadoria"_s);
    };

    g.wGrupo(u"ICMS"_s, u"N01"_s);
    // An issuer of the simple national regime above the revenue limit is handled like the normal
    // regime, so its items need a CST and their CSOSN is not looked at.
    if (FNFe.Emit.CRT == crtRegimeNormal || FNFe.Emit.CRT == crtSimplesExcessoReceita) {
        // Kept in a variable because the closing tag at the end of the branch is built from the
        // same name.
        const QString grupo = u"ICMS"_s + SufixoGrupoICMS(icms.CST);
        g.wGrupo(grupo, u"N"_s + CSTICMSParaSufixoId(icms.CST));
        orig();
        g.wCampo(tcStr, u"N12"_s, u"CST"_s, 2, 2, 1, CSTICMSParaTexto(icms.CST), u"Código da situação tributária "_s);
        switch (icms.CST) {
        case cst00:
            modBC();
            vBC();
            pICMS();
            vICMS();
            // CST 00 has no vBCFCP field, so blocoFCP cannot be used here. A positive vBCFCP alone
            // does not bring in the other two either.
            if (v4 && (positivo(icms.pFCP) || positivo(icms.vFCP))) {
                pFCP();
                vFCP();
            }
            break;
        case cst10: case cstPart10: {
            // Both codes run through the same sequence. cstPart10 also gets pRedBC in every case
            // and closes with the pBCOp and UFST pair.
            const bool partilha = icms.CST == cstPart10;
            modBC();
            vBC();
            if (!icms.UFST.isEmpty() || icms.pBCOp.raw() != 0 || partilha)
                g.wCampo(tcDe2, u"N14"_s, u"pRedBC"_s, 1, 5, 0, icms.pRedBC, u"Percentual da Redução de BC"_s);
            pICMS();
            vICMS();
            blocoFCP();
            blocoST();
            blocoFCPST();
            if (partilha)
                caudaPartilha(true);
            break;
        }
        case cst20:
            baseReduzida();
            blocoDesoneracao(v >= 3.10);
            break;
        case cst30:
            blocoST();
            blocoFCPST();
            blocoDesoneracao(v >= 3.10);
            break;
        case cst40: case cst41: case cst50:
            // Before 3.10 the relieved amount travels in vICMS itself, and the reason follows only
            // when that amount is positive. From 3.10 on it has its own field, vICMSDeson, and a
            // zero there leaves out both tags.
            if (v < 3.10) {
                vICMS(0);
                if (positivo(icms.vICMS))
                    g.wCampo(tcStr, u"N28"_s, u"motDesICMS"_s, 1, 1, 0, MotivoDesoneracaoParaTexto(icms.motDesICMS),
                             u"Motivo da desoneração do ICMS"_s);
            } else if (positivo(icms.vICMSDeson)) {
                wValor(u"N13a"_s, u"vICMSDeson"_s, icms.vICMSDeson, u"Valor do ICMS Desoneração"_s);
                g.wCampo(tcStr, u"N13b"_s, u"motDesICMS"_s, 1, 2, 1, MotivoDesoneracaoParaTexto(icms.motDesICMS),
                         u"Motivo da desoneração do ICMS"_s);
            }
            break;
        case cst51:
            // The only case that can leave modBC out: dbiNenhum stands for no base type chosen.
            if (icms.modBC != dbiNenhum)
                modBC();
            pRedBC();
            vBC();
            pICMS();
            // vICMSOp, vICMSDif and vICMS are taken as the document holds them; no difference is
            // computed here, so whoever fills the item must supply all three.
            wValor(u"N16a"_s, u"vICMSOp"_s, icms.vICMSOp, u"Valor do ICMS"_s);
            wTaxa(u"N16b"_s, u"pDif"_s, icms.pDif, u"Alíquota do imposto"_s);
            wValor(u"N16c"_s, u"vICMSDif"_s, icms.vICMSDif, u"Valor do ICMS"_s);
            vICMS();
            blocoFCP();
            break;
        case cst60:
            // The old layout reads other members as well as writing other tags: vBCST and vICMSST
            // instead of vBCSTRet and vICMSSTRet.
            if (v >= 2) {
                blocoRetido(u"N26a"_s);
                blocoFCPRetido();
                blocoEfetivo();
            } else {
                wValor(u"N21"_s, u"vBCST"_s, icms.vBCST, u"Valor da BC do ICMS ST"_s);
                wValor(u"N23"_s, u"vICMSST"_s, icms.vICMSST, u"Valor do ICMS Substituição Tributaria"_s);
            }
            break;
        case cst70:
            baseReduzida();
            blocoST();
            blocoFCPST();
            blocoDesoneracao(v >= 3.00);
            break;
        case cst90: case cstPart90:
            // Each part of CST 90 depends on its amounts, so an item with everything at zero ends
            // up with just orig and CST.
            proprios();
            blocoFCP(0);
            // The test stands here because blocoST would write its fields at zero.
            if (positivo(icms.vBCST) || positivo(icms.vICMSST))
                blocoST(true);
            blocoFCPST(0);
            if (icms.CST == cst90)
                blocoDesoneracao(v >= 3.10);
            else
                caudaPartilha(true);
            break;
        case cstRep41: case cstRep60: {
            const bool forcar = DeveGerarTagRejeicao938();
            // Unlike blocoRetido, this group passes on vBCSTRet and vICMSSTRet even at zero. The
            // forcing option only changes whether pST and vICMSSubstituto are required.
            vBCSTRet(u"BC do ICMS ST retido"_s);
            if (v4) {
                pST(u"N26a"_s, forcar ? 1 : 0);
                vICMSSubstituto(forcar ? 1 : 0);
            }
            vICMSSTRet();
            if (positivo(icms.vBCFCPSTRet) || positivo(icms.pFCPSTRet) || positivo(icms.vFCPSTRet)) {
                wValor(u"N27a"_s, u"vBCFCPSTRet"_s, icms.vBCFCPSTRet, u"Valor da Base de Cálculo do FCP"_s, 0);
                wTaxa(u"N27b"_s, u"pFCPSTRet"_s, icms.pFCPSTRet,
                      u"Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s, 0);
                wValor(u"N27c"_s, u"vFCPSTRet"_s, icms.vFCPSTRet,
                       u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s, 0);
            }
            wValor(u"N31"_s, u"vBCSTDest"_s, icms.vBCSTDest, u"BC do ICMS ST da UF de destino"_s);
            wValor(u"N32"_s, u"vICMSSTDest"_s, icms.vICMSSTDest, u"BC do ICMS ST da UF de destino"_s);
            if (efetivo)
                camposEfetivos();
            break;
        }
        default: // no subgroup content of its own
            break;
        }
        g.wGrupo(u'/' + grupo);
    } else if (FNFe.Emit.CRT == crtSimplesNacional) {
        const QString grupo = u"ICMSSN"_s + CSOSNParaSufixoGrupo(icms.CSOSN);
        g.wGrupo(grupo, u"N"_s + CSOSNParaSufixoId(icms.CSOSN));
        orig();
        g.wCampo(tcStr, u"N12a"_s, u"CSOSN"_s, 3, 3, 1, CSOSNParaTexto(icms.CSOSN),
                 u"Código de Situação da Operação – Simples Nacional"_s);
        switch (icms.CSOSN) {
        case csosn101:
            credito();
            break;
        case csosn201:
            blocoST();
            blocoFCPST(0);
            credito();
            break;
        case csosn202: case csosn203:
            blocoST();
            blocoFCPST();
            break;
        case csosn500: {
            const bool forcar = DeveGerarTagRejeicao938();
            // The same trigger as blocoRetido, but pST and vICMSSubstituto are passed on in every
            // version and pST has another id, so the two cannot simply be merged.
            if (positivo(icms.vBCSTRet) || positivo(icms.pST) || positivo(icms.vICMSSubstituto)
                || positivo(icms.vICMSSTRet) || forcar) {
                vBCSTRet(u"Valor da BC do ICMS ST Retido"_s);
                pST(u"N26.1"_s, 1);
                vICMSSubstituto(forcar ? 1 : 0);
                vICMSSTRet();
            }
            blocoFCPRetido();
            blocoEfetivo();
            break;
        }
        case csosn900:
            proprios();
            if (positivo(icms.vBCST) || positivo(icms.vICMSST))
                blocoST();
            blocoFCPST();
            if (positivo(icms.pCredSN))
                credito();
            break;
        default: // 102, 103, 300, 400 and the empty code: only the head
            break;
        }
        g.wGrupo(u'/' + grupo);
    }
    g.wGrupo(u"/ICMS"_s);
}

} // namespace nvx::nfe
