/*
 * Maps the tax enumerations to their layout codes, mostly with one table per enumeration that
 * serves both directions. Two situations depart from this: the ICMS situation and the CSOSN have
 * one table for writing and another for reading, since some members are written with a text that
 * differs from the one they are read from. Both also yield suffixes for building the names and
 * identifiers of their groups, the ICMS ones from a table here and the CSOSN ones from functions
 * in the source file. The values of members are positions and must not be taken for codes.
 */
#pragma once
#include "fiscal/nfe_model/listacodigos.h"

// The tax codes of an item and of the issuer: origin, ICMS base and relief,
// ICMS situation (normal and simple national regime, with the group
// suffixes), IPI, PIS, COFINS, ISSQN and the tax regime.
namespace nvx::nfe {

// Here positions and codes agree, from oeNacional as 0 and "0" to the last member as 8 and "8"; a
// new origin belongs at the end to keep it so.
enum TdfOrigemMercadoria {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70
};
// dbiNenhum is last and stands for an empty text, so a zeroed field does not mean "none" but
// dbiMargemValorAgregado, code "0".
enum TdfDeterminacaoBaseIcms { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
enum TdfDeterminacaoBaseIcmsST {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado, dbisPauta,
    dbisValordaOperacao
};
enum TdfMotivoDesoneracaoICMS {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco
};
// Value 0 is crtSimplesNacional, so a field that is zeroed and not set reads as the simple regime.
enum TdfCRT { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
// Members are not in numeric order: the four situations 00, 49, 50 and 99 come first, then the
// rest. ipi49 therefore has value 1 and ipi01 value 4, and comparing members by size says nothing
// about their codes.
enum TdfCstIpi { ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55 };
enum TdfCstPis {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55,
    pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98,
    pis99
};
enum TdfCstCofins {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55,
    cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98,
    cof99
};
enum TdfISSQNcSitTrib {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA
};
enum TdfindISS {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm
};
// iiSim is 0 and iiNao is 1, so using the member as a condition gives the opposite of its name.
// Compare with iiSim explicitly.
enum TdfindIncentivo { iiSim, iiNao };
// The ISSQN retention of the older layouts (held by the model, never written).
enum TdfindISSRet { iirSim, iirNao };
// RTISSNenhum stands last with value 6 though its code is "0"; a zeroed field means
// RTISSMicroempresaMunicipal, so "none" has to be set on purpose.
enum TdfRegTribISSQN {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI,
    RTISSMEEPP, RTISSNenhum
};
// The last members are variants that share a two-digit code with a plain situation: cstPart10 with
// cst10, cstPart90 and cstICMSOutraUF with cst90, cstRep41 with cst41, cstRep60 with cst60. Only
// the member tells them apart; the written code does not.
enum TdfCSTIcms {
    cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60
};
// The order is tied to the suffix array in the source file, which is indexed by the member's value
// and checked for size against csosn900. A new member needs an entry there at the same position,
// and csosn900 has to stay last or the check must name the new last member.
enum TdfCSOSNIcms {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900
};

inline constexpr ParCodigo<TdfOrigemMercadoria> ListaOrigemMercadoria[] = {
    {"0", oeNacional},
    {"1", oeEstrangeiraImportacaoDireta},
    {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40},
    {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", oeNacionalConteudoImportacaoSuperior70},
};
// The empty text belongs to dbiNenhum, so an absent base is a regular value and not an unknown
// code.
inline constexpr ParCodigo<TdfDeterminacaoBaseIcms> ListaDeterminacaoBaseIcms[] = {
    {"0", dbiMargemValorAgregado}, {"1", dbiPauta}, {"2", dbiPrecoTabelado}, {"3", dbiValorOperacao}, {"", dbiNenhum}};
inline constexpr ParCodigo<TdfDeterminacaoBaseIcmsST> ListaDeterminacaoBaseIcmsST[] = {
    {"0", dbisPrecoTabelado},       {"1", dbisListaNegativa}, {"2", dbisListaPositiva},   {"3", dbisListaNeutra},
    {"4", dbisMargemValorAgregado}, {"5", dbisPauta},         {"6", dbisValordaOperacao},
};
// The numbering has gaps: after "12" come "16" and "90", so mdiOlimpiadaRio2016 has value 12 and
// mdiSolicitadoFisco value 13.
inline constexpr ParCodigo<TdfMotivoDesoneracaoICMS> ListaMotivoDesoneracao[] = {
    {"1", mdiTaxi},          {"2", mdiDeficienteFisico},       {"3", mdiProdutorAgropecuario},
    {"4", mdiFrotistaLocadora}, {"5", mdiDiplomaticoConsular}, {"6", mdiAmazoniaLivreComercio},
    {"7", mdiSuframa},       {"8", mdiVendaOrgaosPublicos},    {"9", mdiOutros},
    {"10", mdiDeficienteCondutor}, {"11", mdiDeficienteNaoCondutor}, {"12", mdiOrgaoFomento},
    {"16", mdiOlimpiadaRio2016}, {"90", mdiSolicitadoFisco},
};
// Not one to one: crtRegimeNormal has a row for the empty text and one for "3", so an issuer
// without a regime code counts as normal regime. Keep the order of the rows, since a search by
// member can meet either of them.
inline constexpr ParCodigo<TdfCRT> ListaCRT[] = {
    {"", crtRegimeNormal}, {"1", crtSimplesNacional}, {"2", crtSimplesExcessoReceita}, {"3", crtRegimeNormal}};
// Rows follow the order of the enumeration, not that of the codes. The leading zero is part of the
// code: "01" has a row, "1" has none.
inline constexpr ParCodigo<TdfCstIpi> ListaCSTIPI[] = {
    {"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}, {"01", ipi01}, {"02", ipi02}, {"03", ipi03},
    {"04", ipi04}, {"05", ipi05}, {"51", ipi51}, {"52", ipi52}, {"53", ipi53}, {"54", ipi54}, {"55", ipi55},
};
inline constexpr ParCodigo<TdfCstPis> ListaCSTPIS[] = {
    {"01", pis01}, {"02", pis02}, {"03", pis03}, {"04", pis04}, {"05", pis05}, {"06", pis06}, {"07", pis07},
    {"08", pis08}, {"09", pis09}, {"49", pis49}, {"50", pis50}, {"51", pis51}, {"52", pis52}, {"53", pis53},
    {"54", pis54}, {"55", pis55}, {"56", pis56}, {"60", pis60}, {"61", pis61}, {"62", pis62}, {"63", pis63},
    {"64", pis64}, {"65", pis65}, {"66", pis66}, {"67", pis67}, {"70", pis70}, {"71", pis71}, {"72", pis72},
    {"73", pis73}, {"74", pis74}, {"75", pis75}, {"98", pis98}, {"99", pis99},
};
inline constexpr ParCodigo<TdfCstCofins> ListaCSTCOFINS[] = {
    {"01", cof01}, {"02", cof02}, {"03", cof03}, {"04", cof04}, {"05", cof05}, {"06", cof06}, {"07", cof07},
    {"08", cof08}, {"09", cof09}, {"49", cof49}, {"50", cof50}, {"51", cof51}, {"52", cof52}, {"53", cof53},
    {"54", cof54}, {"55", cof55}, {"56", cof56}, {"60", cof60}, {"61", cof61}, {"62", cof62}, {"63", cof63},
    {"64", cof64}, {"65", cof65}, {"66", cof66}, {"67", cof67}, {"70", cof70}, {"71", cof71}, {"72", cof72},
    {"73", cof73}, {"74", cof74}, {"75", cof75}, {"98", cof98}, {"99", cof99},
};
inline constexpr ParCodigo<TdfISSQNcSitTrib> ListaISSQNSitTrib[] = {
    {"", ISSQNcSitTribVazio}, {"N", ISSQNcSitTribNORMAL}, {"R", ISSQNcSitTribRETIDA},
    {"S", ISSQNcSitTribSUBSTITUTA}, {"I", ISSQNcSitTribISENTA},
};
inline constexpr ParCodigo<TdfindISS> ListaIndISS[] = {
    {"1", iiExigivel}, {"2", iiNaoIncidencia}, {"3", iiIsencao}, {"4", iiExportacao}, {"5", iiImunidade},
    {"6", iiExigSuspDecisaoJudicial}, {"7", iiExigSuspProcessoAdm},
};
inline constexpr ParCodigo<TdfindIncentivo> ListaIndIncentivo[] = {{"1", iiSim}, {"2", iiNao}};
// Shifted by one against the enumeration: RTISSMicroempresaMunicipal is 0 and "1", RTISSMEEPP is 5
// and "6", while "0" goes to the last member.
inline constexpr ParCodigo<TdfRegTribISSQN> ListaRegTribISSQN[] = {
    {"0", RTISSNenhum}, {"1", RTISSMicroempresaMunicipal}, {"2", RTISSEstimativa}, {"3", RTISSSociedadeProfissionais},
    {"4", RTISSCooperativa}, {"5", RTISSMEI}, {"6", RTISSMEEPP},
};
// The ICMS situation as written (the variants write their plain code) and as read.
inline constexpr ParCodigo<TdfCSTIcms> ListaCSTICMSEscrita[] = {
    {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40}, {"41", cst41},
    {"45", cst45}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70}, {"80", cst80}, {"81", cst81},
    {"90", cst90}, {"90", cstICMSOutraUF}, {"SN", cstICMSSN}, {"10", cstPart10}, {"90", cstPart90},
    {"41", cstRep41}, {"60", cstRep60},
};
// Each member has a text of its own here, so the variants can be read: "10part" gives cstPart10
// and "91" gives cstICMSOutraUF. These texts differ from the written ones, so a round trip loses
// the variant: cstPart10 is written "10", and "10" reads as cst10. Code that reads a written
// document has to find the variant by other means than the code.
inline constexpr ParCodigo<TdfCSTIcms> ListaCSTICMSLeitura[] = {
    {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40}, {"41", cst41},
    {"45", cst45}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70}, {"80", cst80}, {"81", cst81},
    {"90", cst90}, {"91", cstICMSOutraUF}, {"SN", cstICMSSN}, {"10part", cstPart10}, {"90part", cstPart90},
    {"41rep", cstRep41}, {"60rep", cstRep60},
};
// Several situations share a group identifier: cst40, cst41 and cst50 all take "06", both cstPart
// members "10a" and both cstRep members "10b". So cst00 gives "N02" and cstPart90 gives "N10a".
// cstVazio, cst45, cstICMSOutraUF and cstICMSSN have no row. Note that "10" here belongs to cst80
// and is not the situation code 10.
inline constexpr ParCodigo<TdfCSTIcms> ListaCSTICMSSufixoId[] = {
    {"02", cst00}, {"03", cst10}, {"04", cst20}, {"05", cst30}, {"06", cst40}, {"06", cst41},
    {"06", cst50}, {"07", cst51}, {"08", cst60}, {"09", cst70}, {"10", cst80}, {"11", cst81},
    {"12", cst90}, {"10a", cstPart10}, {"10a", cstPart90}, {"10b", cstRep41}, {"10b", cstRep60},
};
// Differs from the reading table in one row: csosnVazio is written "0" but read from the empty
// text, and "0" has no row for reading. The other ten codes are the same both ways and need
// changing in both tables.
inline constexpr ParCodigo<TdfCSOSNIcms> ListaCSOSNEscrita[] = {
    {"0", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201}, {"202", csosn202},
    {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500}, {"900", csosn900},
};
inline constexpr ParCodigo<TdfCSOSNIcms> ListaCSOSNLeitura[] = {
    {"", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201}, {"202", csosn202},
    {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500}, {"900", csosn900},
};

// These pairs use one table for both directions, so a code changed in the table changes for
// writing and reading together.
NVX_CONVERSAO(TdfOrigemMercadoria, ListaOrigemMercadoria, OrigemMercadoriaParaTexto, TextoParaOrigemMercadoria)
NVX_CONVERSAO(TdfDeterminacaoBaseIcms, ListaDeterminacaoBaseIcms, DeterminacaoBaseIcmsParaTexto,
              TextoParaDeterminacaoBaseIcms)
NVX_CONVERSAO(TdfDeterminacaoBaseIcmsST, ListaDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTParaTexto,
              TextoParaDeterminacaoBaseIcmsST)
NVX_CONVERSAO(TdfMotivoDesoneracaoICMS, ListaMotivoDesoneracao, MotivoDesoneracaoParaTexto, TextoParaMotivoDesoneracao)
NVX_CONVERSAO(TdfCRT, ListaCRT, CRTParaTexto, TextoParaCRT)
NVX_CONVERSAO(TdfCstIpi, ListaCSTIPI, CSTIPIParaTexto, TextoParaCSTIPI)
NVX_CONVERSAO(TdfCstPis, ListaCSTPIS, CSTPISParaTexto, TextoParaCSTPIS)
NVX_CONVERSAO(TdfCstCofins, ListaCSTCOFINS, CSTCOFINSParaTexto, TextoParaCSTCOFINS)
NVX_CONVERSAO(TdfISSQNcSitTrib, ListaISSQNSitTrib, ISSQNSitTribParaTexto, TextoParaISSQNSitTrib)
NVX_CONVERSAO(TdfindISS, ListaIndISS, IndISSParaTexto, TextoParaIndISS)
NVX_CONVERSAO(TdfindIncentivo, ListaIndIncentivo, IndIncentivoParaTexto, TextoParaIndIncentivo)
NVX_CONVERSAO(TdfRegTribISSQN, ListaRegTribISSQN, RegTribISSQNParaTexto, TextoParaRegTribISSQN)

inline QString CSTICMSParaTexto(TdfCSTIcms valor)
{
    // Uses the writing table, in which two or more members may share a text; do not use it to tell
    // variants apart.
    return EnumeradoParaTexto(valor, ListaCSTICMSEscrita);
}
inline TdfCSTIcms TextoParaCSTICMS(bool& ok, const QString& texto)
{
    // Uses the reading table, whose texts are unique, so each text leads to one member.
    return TextoParaEnumerado(ok, texto, ListaCSTICMSLeitura);
}
inline QString CSOSNParaTexto(TdfCSOSNIcms valor)
{
    return EnumeradoParaTexto(valor, ListaCSOSNEscrita);
}
inline TdfCSOSNIcms TextoParaCSOSN(bool& ok, const QString& texto)
{
    // Text is matched against the reading table, where an empty text means csosnVazio.
    return TextoParaEnumerado(ok, texto, ListaCSOSNLeitura);
}
// The suffix of the ICMS group's field identifier ("N" + suffix).
NVX_PARA_TEXTO(TdfCSTIcms, ListaCSTICMSSufixoId, CSTICMSParaSufixoId)
// The suffix of the simple-national ICMS group's name ("ICMSSN" + suffix) and of its identifier.
QString CSOSNParaSufixoGrupo(TdfCSOSNIcms valor);
// Both suffixes come from one entry chosen by the member's value: csosn103 gives group "102" and
// identifier "10d", just as csosn102, csosn300 and csosn400 do, and csosn203 shares "202" and
// "10f" with csosn202. The group suffix is thus not always the member's own code. csosnVazio and
// values outside the enumeration give empty text for both.
QString CSOSNParaSufixoId(TdfCSOSNIcms valor);

} // namespace nvx::nfe
