/*
 * Turns payment codes into enumeration values and back by searching constant lists of pairs. The
 * routines generated at the end bind each list to its type, so callers pass only the value or the
 * text. Reading a code also sets ok, which must be checked, because an unmatched text still
 * returns the value of the list's first pair. The description lists are read from value to text
 * only. A new enumerator needs a pair in its code list, and in the description list where its type
 * has one, or it comes out as empty text.
 */
#pragma once
#include "fiscal/nfe_model/listacodigos.h"

// The payment codes of an NF-e or NFC-e: indicator, form, card brand and card
// integration, with the descriptions that the printed documents show.
namespace nvx::nfe {

enum TdfIndicadorPagamento { ipVista, ipPrazo, ipOutras, ipNenhum };
// The position is not the code: fpValeAlimentacao is 5 here but is written as "10". A
// value-initialised variable holds fpDinheiro, so changing the first enumerator changes that
// default.
enum TdfFormaPagamento {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro
};
enum TdfBandeiraCartao {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal, bcOutros
};
enum TtpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

inline constexpr ParCodigo<TdfIndicadorPagamento> ListaIndicadorPagamento[] = {
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}, {"", ipNenhum}};
// Codes match as whole text, leading zero included. "1" does not find "01" and gives fpDinheiro
// with ok false, the same value that a real "01" gives with ok true.
inline constexpr ParCodigo<TdfFormaPagamento> ListaFormaPagamento[] = {
    {"01", fpDinheiro},           {"02", fpCheque},           {"03", fpCartaoCredito},
    {"04", fpCartaoDebito},       {"05", fpCreditoLoja},      {"10", fpValeAlimentacao},
    {"11", fpValeRefeicao},       {"12", fpValePresente},     {"13", fpValeCombustivel},
    {"14", fpDuplicataMercantil}, {"15", fpBoletoBancario},   {"16", fpDepositoBancario},
    {"17", fpPagamentoInstantaneo}, {"18", fpTransfBancario}, {"19", fpProgramaFidelidade},
    {"90", fpSemPagamento},       {"98", fpRegimeEspecial},   {"99", fpOutro},
};
// An unlisted brand code does not become bcOutros: "10" yields bcVisa, the first pair, with ok
// false.
inline constexpr ParCodigo<TdfBandeiraCartao> ListaBandeiraCartao[] = {
    {"01", bcVisa}, {"02", bcMasterCard}, {"03", bcAmericanExpress}, {"04", bcSorocred}, {"05", bcDinersClub},
    {"06", bcElo},  {"07", bcHipercard},  {"08", bcAura},            {"09", bcCabal},    {"99", bcOutros},
};
inline constexpr ParCodigo<TtpIntegra> ListaTipoIntegracao[] = {
    {"", tiNaoInformado}, {"1", tiPagIntegrado}, {"2", tiPagNaoIntegrado}};
// The accented names need this source to stay stored as UTF-8, because the engine decodes them
// with fromUtf8.
inline constexpr ParCodigo<TdfFormaPagamento> DescricoesFormaPagamento[] = {
    {"Dinheiro", fpDinheiro},
    {"Cheque", fpCheque},
    {"Cartão de Crédito", fpCartaoCredito},
    {"Cartão de Débito", fpCartaoDebito},
    {"Crédito Loja", fpCreditoLoja},
    {"Vale Alimentação", fpValeAlimentacao},
    {"Vale Refeição", fpValeRefeicao},
    {"Vale Presente", fpValePresente},
    {"Vale Combustível", fpValeCombustivel},
    {"Duplicata Mercantil", fpDuplicataMercantil},
    {"Boleto Bancário", fpBoletoBancario},
    {"Deposito Bancário", fpDepositoBancario},
    {"Pagamento Instantâneo (PIX)", fpPagamentoInstantaneo},
    {"Transferência Bancária", fpTransfBancario},
    {"Programa Fidelidade", fpProgramaFidelidade},
    {"Sem Pagamento", fpSemPagamento},
    {"Regime Especial NFF", fpRegimeEspecial},
    {"Outro", fpOutro},
};
inline constexpr ParCodigo<TdfBandeiraCartao> DescricoesBandeiraCartao[] = {
    {"Visa", bcVisa}, {"MasterCard", bcMasterCard}, {"AmericanExpress", bcAmericanExpress},
    {"Sorocred", bcSorocred}, {"Diners Club", bcDinersClub}, {"Elo", bcElo}, {"Hipercard", bcHipercard},
    {"Aura", bcAura}, {"Cabal", bcCabal}, {"Outros", bcOutros},
};

NVX_CONVERSAO(TdfIndicadorPagamento, ListaIndicadorPagamento, IndicadorPagamentoParaTexto, TextoParaIndicadorPagamento)
NVX_CONVERSAO(TdfFormaPagamento, ListaFormaPagamento, FormaPagamentoParaTexto, TextoParaFormaPagamento)
NVX_CONVERSAO(TdfBandeiraCartao, ListaBandeiraCartao, BandeiraCartaoParaTexto, TextoParaBandeiraCartao)
NVX_CONVERSAO(TtpIntegra, ListaTipoIntegracao, TipoIntegracaoParaTexto, TextoParaTipoIntegracao)
NVX_PARA_TEXTO(TdfFormaPagamento, DescricoesFormaPagamento, FormaPagamentoParaDescricao)
NVX_PARA_TEXTO(TdfBandeiraCartao, DescricoesBandeiraCartao, BandeiraCartaoParaDescricao)

} // namespace nvx::nfe
