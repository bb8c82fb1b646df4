/*
 * Gathers the NF-e enumerations, their code tables and the conversions built on them, in inline
 * form where a table is enough and as declarations where the source file computes the result. A
 * request goes from TLayOut in two directions: to the service name by table, and to the schema,
 * whose text gives the file name. Events take another path, in which a schema has its own event
 * code and a received code is turned into a type by a list limited to the events handled here.
 * Printed descriptions have separate tables, because their texts are labels and not codes.
 */
#pragma once
#include "fiscal/nfe_model/dfconversaoeventos.h"
#include "fiscal/nfe_model/listacodigos.h"

// The codes of the NF-e alone: purpose, model, version, vehicle, weapon,
// scale, freight, authorisation and intermediary codes; the layouts with
// their service and schema names; the event schemas and event codes read
// back; the fixed descriptions that the DANFE prints.
namespace nvx::nfe {

enum TdfFinalidadeNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
// The value indexes the layout-to-schema array in the source file, and LayNFCeEPEC has to stay
// last for its size check. A new layout needs an entry there at the same position and a row in
// ListaServicos.
enum TLayOut {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
    LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
    LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC
};
// The value indexes the array of schema names, checked for size against schAtorInteressadoNFe.
// Spelling varies in case (schcancNFe, schCancSubst) and carries into the text that
// SchemaParaTexto returns.
enum TSchemaNFe {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC,
    schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2,
    schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia,
    schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
    schAtorInteressadoNFe
};
enum TStatusNvNFe {
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
    stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};
enum TdfModeloDF { moNFe, moNFCe };
// Kept in rising order; a later version also has to be added to ListaVersaoDF, to the limits in
// NumeroParaVersaoDF and to the switch in VersaoDFParaNumero.
enum TdfVersaoDF { ve200, ve300, ve310, ve400 };
enum TdfVersaoQrCode { veqr000, veqr100, veqr200 };
enum TdfTipoOperacao { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TdfCondicaoVeiculo { cvAcabado, cvInacabado, cvSemiAcabado };
enum TdfTipoArma { taUsoPermitido, taUsoRestrito };
// A zeroed field means ieRelevante, written "S"; leaving the indicator out takes an explicit
// ieNenhum, written as empty text.
enum TdfIndEscala { ieRelevante, ieNaoRelevante, ieNenhum };
enum TdfModalidadeFrete {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};
enum TdfInformacoesDePagamento { eipNunca, eipAdicionais, eipQuadro };
enum TAutorizacao { taNaoPermite, taPermite };
// Value 0 is not code "0": iiSemOperacao (0) stands for the empty text, and code "0" belongs to
// iiOperacaoSemIntermediador (1). An absent field and a "0" are thus different statements.
enum TindIntermed { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };

inline constexpr ParCodigo<TdfFinalidadeNFe> ListaFinalidadeNFe[] = {
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao}};
inline constexpr ParCodigo<TdfVersaoQrCode> ListaVersaoQrCode[] = {{"0", veqr000}, {"1", veqr100}, {"2", veqr200}};
inline constexpr ParCodigo<TdfModeloDF> ListaModeloDF[] = {{"55", moNFe}, {"65", moNFCe}};
// Version texts have two decimals, "3.10" and not "3.1", so write them through this table and not
// by formatting the result of VersaoDFParaNumero.
inline constexpr ParCodigo<TdfVersaoDF> ListaVersaoDF[] = {
    {"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400}};
// toOutros is the last member, value 3, but has code "0"; the others are one less than their code.
inline constexpr ParCodigo<TdfTipoOperacao> ListaTipoOperacao[] = {
    {"1", toVendaConcessionaria}, {"2", toFaturamentoDireto}, {"3", toVendaDireta}, {"0", toOutros}};
inline constexpr ParCodigo<TdfCondicaoVeiculo> ListaCondicaoVeiculo[] = {
    {"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}};
inline constexpr ParCodigo<TdfTipoArma> ListaTipoArma[] = {{"0", taUsoPermitido}, {"1", taUsoRestrito}};
inline constexpr ParCodigo<TdfIndEscala> ListaIndEscala[] = {{"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum}};
// mfSemFrete has value 5 but code "9". A zeroed field is mfContaEmitente, so goods without freight
// have to be marked explicitly.
inline constexpr ParCodigo<TdfModalidadeFrete> ListaModalidadeFrete[] = {
    {"0", mfContaEmitente},    {"1", mfContaDestinatario},   {"2", mfContaTerceiros},
    {"3", mfProprioRemetente}, {"4", mfProprioDestinatario}, {"9", mfSemFrete},
};
inline constexpr ParCodigo<TAutorizacao> ListaAutorizacao[] = {{"0", taNaoPermite}, {"1", taPermite}};
inline constexpr ParCodigo<TindIntermed> ListaIndIntermed[] = {
    {"", iiSemOperacao}, {"0", iiOperacaoSemIntermediador}, {"1", iiOperacaoComIntermediador}};
// Three layouts, LayNFeCCe, LayNFeEvento and LayNFeEventoAN, share the service "RecepcaoEvento".
// Reading that name back can give only one of them, so the caller has to keep the layout if the
// difference matters.
inline constexpr ParCodigo<TLayOut> ListaServicos[] = {
    {"NfeRecepcao", LayNfeRecepcao},
    {"NfeRetRecepcao", LayNfeRetRecepcao},
    {"NfeCancelamento", LayNfeCancelamento},
    {"NfeInutilizacao", LayNfeInutilizacao},
    {"NfeConsultaProtocolo", LayNfeConsulta},
    {"NfeStatusServico", LayNfeStatusServico},
    {"NfeConsultaCadastro", LayNfeCadastro},
    {"RecepcaoEvento", LayNFeCCe},
    {"RecepcaoEvento", LayNFeEvento},
    {"RecepcaoEvento", LayNFeEventoAN},
    {"NfeConsultaDest", LayNFeConsNFeDest},
    {"NfeDownloadNF", LayNFeDownloadNFe},
    {"NfeAutorizacao", LayNfeAutorizacao},
    {"NfeRetAutorizacao", LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", LayDistDFeInt},
    {"EventoEPEC", LayNFCeEPEC},
};
// The text is "e" plus the six-digit event code. Cancellation "e110111" belongs to schcancNFe and
// not to schEnvEventoCancNFe, which has no row and so no event code.
inline constexpr ParCodigo<TSchemaNFe> ListaSchemaEvento[] = {
    {"e110110", schEnvCCe},
    {"e110111", schcancNFe},
    {"e110112", schCancSubst},
    {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1},
    {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1},
    {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao},
    {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento},
    {"e210240", schManifDestOperNaoRealizada},
    {"e110130", schCompEntrega},
    {"e110131", schCancCompEntrega},
    {"e110150", schAtorInteressadoNFe},
};
// Reading needs its own list because CodigosTipoEvento repeats codes. In that array "110112"
// belongs to both teEncerramento and teCancSubst; here it means teCancSubst alone. Each code has
// one row, and that must hold for additions as well. Types used by other documents are left out:
// teGTV, for example, has a code but no row. "-99999" reads as teNaoMapeado.
inline constexpr ParCodigo<TdfTpEvento> ListaTipoEventoNFe[] = {
    {"-99999", teNaoMapeado},
    {"110110", teCCe},
    {"110111", teCancelamento},
    {"110112", teCancSubst},
    {"110140", teEPECNFe},
    {"111500", tePedProrrog1},
    {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1},
    {"111503", teCanPedProrrog2},
    {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia},
    {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada},
    {"610600", teRegistroCTe},
    {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao},
    {"990900", teVistoriaSuframa},
    {"990910", teConfInternalizacao},
    {"110180", teComprEntrega},
    {"610554", teRegPasAutMDFeComCte},
    {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe},
    {"610610", teMDFeAutorizado},
    {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe},
    {"110150", teAtorInteressadoNFe},
};
// Labels for print that already include the code, so the caller must not put the code in front
// again. The codes themselves are in ListaCondicaoVeiculo; a new condition needs a row in both.
inline constexpr ParCodigo<TdfCondicaoVeiculo> DescricoesCondicaoVeiculo[] = {
    {"1-ACABADO", cvAcabado}, {"2-INACABADO", cvInacabado}, {"3-SEMI-ACABADO", cvSemiAcabado}};
inline constexpr ParCodigo<TdfTipoOperacao> DescricoesTipoOperacao[] = {
    {"1-VENDA CONCESSIONÁRIA", toVendaConcessionaria}, {"2-FAT. DIRETO CONS. FINAL", toFaturamentoDireto},
    {"3-VENDA DIRETA", toVendaDireta}, {"0-OUTROS", toOutros}};
inline constexpr ParCodigo<TdfTipoArma> DescricoesTipoArma[] = {
    {"0-USO PERMITIDO", taUsoPermitido}, {"1-USO RESTRITO", taUsoRestrito}};

// A pair of function names gives both directions; the lines with a single name, such as those for
// the QR code and document versions, give text only.
NVX_CONVERSAO(TdfFinalidadeNFe, ListaFinalidadeNFe, FinalidadeNFeParaTexto, TextoParaFinalidadeNFe)
NVX_PARA_TEXTO(TdfVersaoQrCode, ListaVersaoQrCode, VersaoQrCodeParaTexto)
NVX_CONVERSAO(TdfModeloDF, ListaModeloDF, ModeloDFParaTexto, TextoParaModeloDF)
NVX_PARA_TEXTO(TdfVersaoDF, ListaVersaoDF, VersaoDFParaTexto)
NVX_CONVERSAO(TdfTipoOperacao, ListaTipoOperacao, TipoOperacaoParaTexto, TextoParaTipoOperacao)
NVX_CONVERSAO(TdfCondicaoVeiculo, ListaCondicaoVeiculo, CondicaoVeiculoParaTexto, TextoParaCondicaoVeiculo)
NVX_CONVERSAO(TdfTipoArma, ListaTipoArma, TipoArmaParaTexto, TextoParaTipoArma)
NVX_CONVERSAO(TdfIndEscala, ListaIndEscala, IndEscalaParaTexto, TextoParaIndEscala)
NVX_CONVERSAO(TdfModalidadeFrete, ListaModalidadeFrete, ModalidadeFreteParaTexto, TextoParaModalidadeFrete)
NVX_CONVERSAO(TAutorizacao, ListaAutorizacao, AutorizacaoParaTexto, TextoParaAutorizacao)
NVX_CONVERSAO(TindIntermed, ListaIndIntermed, IndIntermedParaTexto, TextoParaIndIntermed)
// The service name of a layout (the key of the endpoint table), and back.
NVX_CONVERSAO(TLayOut, ListaServicos, LayOutParaServico, ServicoParaLayOut)
// The event schema code ("e110111"); empty for a schema of no event.
NVX_PARA_TEXTO(TSchemaNFe, ListaSchemaEvento, SchemaEventoParaTexto)
inline TdfTpEvento TextoParaTipoEvento(bool& ok, const QString& texto)
{
    // ok is handed on to the lookup. Check it as well as the result, since teNaoMapeado is also
    // what the listed text "-99999" stands for.
    return TextoParaEnumerado(ok, texto, ListaTipoEventoNFe);
}

// The schema of a layout's request; schErro for none.
TSchemaNFe LayOutParaSchema(TLayOut layout);
// The member's name without "sch", the base of the schema file name.
QString SchemaParaTexto(TSchemaNFe schema);
// "NFCe" for the NFC-e, "NFe" for the rest.
QString ModeloDFParaPrefixo(TdfModeloDF modelo);
// Rounds down to the nearest known version and sets ok to true for any number, so ok cannot be
// used to reject a bad version. 3.1 gives ve310, 3.5 also gives ve310, and 0 gives ve200.
TdfVersaoDF NumeroParaVersaoDF(bool& ok, double numero);
// Gives 0 for a value outside the enumeration. The four known versions survive the trip through
// NumeroParaVersaoDF unchanged.
double VersaoDFParaNumero(TdfVersaoDF versao);
double VersaoQrCodeParaNumero(TdfVersaoQrCode versao);

// DANFE descriptions: the code with a fallback word when it has no text.
QString TipoRestricaoParaDescricao(int codigo);
// Takes the code as a number and prints it with the fallback when it is unknown: 2 gives
// "02-CARGA", 8 gives "8NÃO DEFINIDA". The two digits come from the stored text, so the fallback
// shows the number unpadded.
QString EspecieVeiculoParaDescricao(int codigo);
QString TipoVeiculoParaDescricao(int codigo);
// Takes the code as text, with or without a leading zero: "1" and "01" both give "01-AMARELO". An
// empty code gives the fallback word alone.
QString CorDENATRANParaDescricao(const QString& codigo);
QString TipoCombustivelParaDescricao(const QString& codigo);
// Knows "R" and "N" only, in upper case; other texts give the fallback word, without the code in
// front.
QString VINParaDescricao(const QString& codigo);
// These three take a member and not a raw code, so they have no fallback built from the code as
// the functions above do.
NVX_PARA_TEXTO(TdfCondicaoVeiculo, DescricoesCondicaoVeiculo, CondicaoVeiculoParaDescricao)
NVX_PARA_TEXTO(TdfTipoOperacao, DescricoesTipoOperacao, TipoOperacaoParaDescricao)
NVX_PARA_TEXTO(TdfTipoArma, DescricoesTipoArma, TipoArmaParaDescricao)
// The freight box label, which changed with layout 4.00.
QString ModalidadeFreteParaDescricao(TdfModalidadeFrete modalidade, TdfVersaoDF versao);

} // namespace nvx::nfe
