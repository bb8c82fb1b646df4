/*
 * Defines plain enumerations and pairs each one with a constant table that ties a text code to a
 * member. The conversion macros near the end take an enumeration, its table and two function
 * names, one to write a member as text and one to read text back, so the codes live in the tables
 * alone. A member's numeric value is only its position in the enumeration and often differs from
 * its code, so callers have to go through the functions and not cast. The process origin has a
 * second table of labels, used for output only.
 */
#pragma once
#include "fiscal/nfe_model/listacodigos.h"

// The document codes of the fiscal formats: environment, emission, print
// format, direction, buyer, referenced coupon and process, item indicators and
// import declarations, with their code lists.
namespace nvx::nfe {

// The enumerations are unscoped, so their members all land directly in nvx::nfe and must be unique
// there, across headers too. A prefix does not tell the type: ti begins members of both
// TdfTipoImpressao and TdfTipoIntermedio.
enum TdfTipoAmbiente { taProducao, taHomologacao };
enum TdfTipoEmissao { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
enum TdfProcessoEmissao { peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco };
enum TdfTipoImpressao { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
enum TdfTipoNFe { tnEntrada, tnSaida };
enum TdfDestinoOperacao { doInterna, doInterestadual, doExterior };
enum TdfConsumidorFinal { cfNao, cfConsumidorFinal };
enum TdfPresencaComprador {
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros
};
enum TdfindIEDest { inContribuinte, inIsento, inNaoContribuinte };
enum TdfECFModRef { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum TdfIndicadorProcesso { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
// The order is the reverse of the codes: itSomaTotalNFe has value 0 but code "1", and
// itNaoSomaTotalNFe has value 1 but code "0". A cast to or from the number would therefore swap
// the meaning, and a zeroed field means that the item does count.
enum TdfIndicadorTotal { itSomaTotalNFe, itNaoSomaTotalNFe };
enum TdfTipoViaTransp {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvHandcarry
};
enum TdfTipoIntermedio { tiContaPropria, tiContaOrdem, tiEncomenda };

inline constexpr ParCodigo<TdfTipoAmbiente> ListaTipoAmbiente[] = {{"1", taProducao}, {"2", taHomologacao}};
// Codes start at 1 while members start at 0: teNormal is 0 and "1", teOffLine is 8 and "9".
inline constexpr ParCodigo<TdfTipoEmissao> ListaTipoEmissao[] = {
    {"1", teNormal}, {"2", teContingencia}, {"3", teSCAN},  {"4", teDPEC},    {"5", teFSDA},
    {"6", teSVCAN},  {"7", teSVCRS},        {"8", teSVCSP}, {"9", teOffLine},
};
inline constexpr ParCodigo<TdfProcessoEmissao> ListaProcessoEmissao[] = {
    {"0", peAplicativoContribuinte}, {"1", peAvulsaFisco}, {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco},
};
inline constexpr ParCodigo<TdfTipoImpressao> ListaTipoImpressao[] = {
    {"0", tiSemGeracao}, {"1", tiRetrato}, {"2", tiPaisagem}, {"3", tiSimplificado}, {"4", tiNFCe}, {"5", tiMsgEletronica},
};
inline constexpr ParCodigo<TdfTipoNFe> ListaTipoNFe[] = {{"0", tnEntrada}, {"1", tnSaida}};
inline constexpr ParCodigo<TdfDestinoOperacao> ListaDestinoOperacao[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};
inline constexpr ParCodigo<TdfConsumidorFinal> ListaConsumidorFinal[] = {{"0", cfNao}, {"1", cfConsumidorFinal}};
// Codes follow the positions from "0" to "5" and then jump, so pcOutros has value 6 but code "9".
inline constexpr ParCodigo<TdfPresencaComprador> ListaPresencaComprador[] = {
    {"0", pcNao}, {"1", pcPresencial}, {"2", pcInternet}, {"3", pcTeleatendimento}, {"4", pcEntregaDomicilio},
    {"5", pcPresencialForaEstabelecimento}, {"9", pcOutros},
};
// The last code breaks the run: inNaoContribuinte has value 2 but code "9".
inline constexpr ParCodigo<TdfindIEDest> ListaIndIEDest[] = {
    {"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}};
// The empty text is a row of its own, so a field without a model has the member ECFModRefVazio
// instead of being an unknown code.
inline constexpr ParCodigo<TdfECFModRef> ListaModeloECF[] = {
    {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D}};
inline constexpr ParCodigo<TdfIndicadorProcesso> ListaIndicadorProcesso[] = {
    {"0", ipSEFAZ}, {"1", ipJusticaFederal}, {"2", ipJusticaEstadual}, {"3", ipSecexRFB}, {"9", ipOutros}};
inline constexpr ParCodigo<TdfIndicadorTotal> ListaIndicadorTotal[] = {{"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}};
// Codes have no leading zero and so vary in width, "1" to "9" and then "10" to "12"; a padded "01"
// matches no row.
inline constexpr ParCodigo<TdfTipoViaTransp> ListaTipoViaTransp[] = {
    {"1", tvMaritima},      {"2", tvFluvial},            {"3", tvLacustre},  {"4", tvAerea},
    {"5", tvPostal},        {"6", tvFerroviaria},        {"7", tvRodoviaria}, {"8", tvConduto},
    {"9", tvMeiosProprios}, {"10", tvEntradaSaidaFicta}, {"11", tvCourier},  {"12", tvHandcarry},
};
inline constexpr ParCodigo<TdfTipoIntermedio> ListaTipoIntermedio[] = {
    {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}};
// Labels for print, kept apart from ListaIndicadorProcesso, which holds the codes of the same
// members. A new origin needs a row in both tables.
inline constexpr ParCodigo<TdfIndicadorProcesso> DescricoesIndicadorProcesso[] = {
    {"SEFAZ", ipSEFAZ}, {"JUSTIÇA FEDERAL", ipJusticaFederal}, {"JUSTIÇA ESTADUAL", ipJusticaEstadual},
    {"SECEX / RFB", ipSecexRFB}, {"OUTROS", ipOutros},
};

// Each line ties an enumeration to its table. Passing the table of another enumeration does not
// fit the types, since ParCodigo carries the enumeration as its parameter.
NVX_CONVERSAO(TdfTipoAmbiente, ListaTipoAmbiente, TipoAmbienteParaTexto, TextoParaTipoAmbiente)
NVX_CONVERSAO(TdfTipoEmissao, ListaTipoEmissao, TipoEmissaoParaTexto, TextoParaTipoEmissao)
NVX_CONVERSAO(TdfProcessoEmissao, ListaProcessoEmissao, ProcessoEmissaoParaTexto, TextoParaProcessoEmissao)
NVX_CONVERSAO(TdfTipoImpressao, ListaTipoImpressao, TipoImpressaoParaTexto, TextoParaTipoImpressao)
NVX_CONVERSAO(TdfTipoNFe, ListaTipoNFe, TipoNFeParaTexto, TextoParaTipoNFe)
NVX_CONVERSAO(TdfDestinoOperacao, ListaDestinoOperacao, DestinoOperacaoParaTexto, TextoParaDestinoOperacao)
NVX_CONVERSAO(TdfConsumidorFinal, ListaConsumidorFinal, ConsumidorFinalParaTexto, TextoParaConsumidorFinal)
NVX_CONVERSAO(TdfPresencaComprador, ListaPresencaComprador, PresencaCompradorParaTexto, TextoParaPresencaComprador)
NVX_CONVERSAO(TdfindIEDest, ListaIndIEDest, IndIEDestParaTexto, TextoParaIndIEDest)
NVX_CONVERSAO(TdfECFModRef, ListaModeloECF, ModeloECFParaTexto, TextoParaModeloECF)
NVX_CONVERSAO(TdfIndicadorProcesso, ListaIndicadorProcesso, IndicadorProcessoParaTexto, TextoParaIndicadorProcesso)
NVX_CONVERSAO(TdfIndicadorTotal, ListaIndicadorTotal, IndicadorTotalParaTexto, TextoParaIndicadorTotal)
NVX_CONVERSAO(TdfTipoViaTransp, ListaTipoViaTransp, TipoViaTranspParaTexto, TextoParaTipoViaTransp)
NVX_CONVERSAO(TdfTipoIntermedio, ListaTipoIntermedio, TipoIntermedioParaTexto, TextoParaTipoIntermedio)

// The origin of a referenced process as the DANFE prints it.
NVX_PARA_TEXTO(TdfIndicadorProcesso, DescricoesIndicadorProcesso, IndicadorProcessoParaDescricao)

} // namespace nvx::nfe
