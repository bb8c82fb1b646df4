/*
 * Gives every event type its code through an array indexed by the member's value, and most of them
 * a short name through a table of pairs. Code lookup thus depends on the order of the enumeration,
 * while name lookup does not. Several types share one code, so the way from code to type is not
 * unique; this header offers only the direction from type to code, and the NF-e header reads codes
 * back with a narrower list. Event authors use an ordinary two-way table.
 */
#pragma once
#include "fiscal/nfe_model/listacodigos.h"

// The fiscal event types with their six-digit codes (by position) and short
// names, and the event author codes.
namespace nvx::nfe {

// The order is part of the data: a member's value is its index in CodigosTipoEvento. A member
// inserted in the middle needs its code inserted at the same place, or the types after it take
// their neighbour's code. teAtorInteressadoNFe has to stay last, because the size check counts up
// to it.
enum TdfTpEvento {
    teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia, teManifDestDesconhecimento,
    teManifDestOperNaoRealizada, teEncerramento, teEPEC, teInclusaoCondutor, teMultiModal, teRegistroPassagem,
    teRegistroPassagemBRId, teEPECNFe, teRegistroCTe, teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID,
    teCTeCancelado, teMDFeCancelado, teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1,
    teCanPedProrrog2, teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2,
    teRegistroPassagemNFe, teConfInternalizacao, teCTeAutorizado, teMDFeAutorizado, tePrestDesacordo, teGTV,
    teMDFeAutorizado2, teNaoEmbarque, teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe, teAverbacaoExportacao,
    teAutCteComplementar, teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
    teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
    teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega,
    teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste, teLiberacaoPrazoCancelado, tePagamentoOperacao,
    teExcessoBagagem, teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe
};
// Positions and codes part after the third member: taFisco has value 3 but code "5", and taOutros
// value 5 but code "9".
enum TdfTipoAutor { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };

// The event code of each member, at the member's position.
inline constexpr const char* CodigosTipoEvento[] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114",
    "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900",
    "111500", "111501", "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910",
    "000000", "610610", "610110", "110170", "310610", "110115", "310611", "610614", "610510", "610514",
    "610554", "610615", "790700", "240130", "240131", "240140", "240150", "240160", "240170", "440130",
    "440140", "440150", "440160", "110112", "110116", "110180", "110181", "110115", "240140", "240150",
    "240170", "110116", "110117", "310112", "110130", "110131", "110150",
};
// Catches a code added or dropped without its member: 67 codes against the last value 66 plus 1.
// It compares sizes only, so two codes in swapped places still compile. Six codes occur twice,
// among them "110112" for teEncerramento (7) and teCancSubst (53), and "110115" for teNaoEmbarque
// (35) and teInclusaoDFe (57).
static_assert(std::size(CodigosTipoEvento) == teAtorInteressadoNFe + 1);

// Names are matched by member, so row order is free, and they are not always the member's name
// without its prefix: teCancSubst is "CancelamentoPorSubstituicao". Since stored events are filed
// under these texts, changing one changes the folder that is looked up.
inline constexpr ParCodigo<TdfTpEvento> NomesTipoEvento[] = {
    {"NaoMapeado", teNaoMapeado},
    {"CCe", teCCe},
    {"Cancelamento", teCancelamento},
    {"ManifDestConfirmacao", teManifDestConfirmacao},
    {"ManifDestCiencia", teManifDestCiencia},
    {"ManifDestDesconhecimento", teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", teManifDestOperNaoRealizada},
    {"Encerramento", teEncerramento},
    {"EPEC", teEPEC},
    {"InclusaoCondutor", teInclusaoCondutor},
    {"MultiModal", teMultiModal},
    {"RegistroPassagem", teRegistroPassagem},
    {"RegistroPassagemBRId", teRegistroPassagemBRId},
    {"EPECNFe", teEPECNFe},
    {"RegistroCTe", teRegistroCTe},
    {"RegistroPassagemNFeCancelado", teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", teRegistroPassagemNFeRFID},
    {"CTeCancelado", teCTeCancelado},
    {"MDFeCancelado", teMDFeCancelado},
    {"VistoriaSuframa", teVistoriaSuframa},
    {"PedProrrog1", tePedProrrog1},
    {"PedProrrog2", tePedProrrog2},
    {"CanPedProrrog1", teCanPedProrrog1},
    {"CanPedProrrog2", teCanPedProrrog2},
    {"EventoFiscoPP1", teEventoFiscoPP1},
    {"EventoFiscoPP2", teEventoFiscoPP2},
    {"EventoFiscoCPP1", teEventoFiscoCPP1},
    {"EventoFiscoCPP2", teEventoFiscoCPP2},
    {"RegistroPassagemNFe", teRegistroPassagemNFe},
    {"ConfInternalizacao", teConfInternalizacao},
    {"CTeAutorizado", teCTeAutorizado},
    {"MDFeAutorizado", teMDFeAutorizado},
    {"PrestDesacordo", tePrestDesacordo},
    {"GTV", teGTV},
    {"MDFeAutorizado2", teMDFeAutorizado2},
    {"NaoEmbarque", teNaoEmbarque},
    {"MDFeCancelado2", teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", teAverbacaoExportacao},
    {"AutCteComplementar", teAutCteComplementar},
    {"CancCteComplementar", teCancCteComplementar},
    {"CTeSubstituicao", teCTeSubstituicao},
    {"CTeAnulacao", teCTeAnulacao},
    {"LiberacaoEPEC", teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", teCancSubst},
    {"AlteracaoPoltrona", teAlteracaoPoltrona},
    {"ExcessoBagagem", teExcessoBagagem},
    {"EncerramentoFisco", teEncerramentoFisco},
    {"teComprEntregaNFe", teComprEntregaNFe},
    {"CancComprEntregaNFe", teCancComprEntregaNFe},
    {"AtorInteressadoNFe", teAtorInteressadoNFe},
};
// 67 types less the seven without a name, which run from teComprEntrega to tePagamentoOperacao.
// Naming one of them means raising this number as well.
static_assert(std::size(NomesTipoEvento) == 60);

// Codes "4", "7" and "8" have no row, so they correspond to no author.
inline constexpr ParCodigo<TdfTipoAutor> ListaTipoAutor[] = {
    {"1", taEmpresaEmitente}, {"2", taEmpresaDestinataria}, {"3", taEmpresa},
    {"5", taFisco},           {"6", taRFB},                 {"9", taOutros},
};

inline QString TipoEventoParaCodigo(TdfTpEvento valor)
{
    // Looks up by index, unlike the pair tables: teCancelamento has value 2 and takes the third
    // entry, "110111".
    return EnumeradoParaTextoPorPosicao(valor, CodigosTipoEvento);
}
// The folder name of stored events of the type; empty for the seven types without one.
NVX_PARA_TEXTO(TdfTpEvento, NomesTipoEvento, TipoEventoParaNome)
NVX_CONVERSAO(TdfTipoAutor, ListaTipoAutor, TipoAutorParaTexto, TextoParaTipoAutor)

} // namespace nvx::nfe
