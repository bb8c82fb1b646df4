/*
 * Reads the coupon's code texts into enumeration values through constant lists, and gives the
 * payment method its printed description. Codes go only from text to value here; no routine writes
 * one back. Each reader reports a match in ok and otherwise returns the value of its list's first
 * pair, so the order of the pairs decides the fallback.
 */
#pragma once
#include "fiscal/nfe_model/listacodigos.h"

// The codes that only the SAT coupon (CF-e) has: the issuer's tax regime, the
// ISSQN apportionment, the item's rounding rule and the payment method.
namespace nvx::nfe {

enum TdfRegTrib { RTSimplesNacional, RTRegimeNormal };
enum TdfindRatISSQN { irSim, irNao };
// These enumerators are unscoped and share the ir prefix with TdfindRatISSQN, so a name used in
// one cannot be reused in the other.
enum TdfindRegra { irArredondamento, irTruncamento };
enum TdfCodigoMP {
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao, mpValeRefeicao,
    mpValePresente, mpValeCombustivel, mpOutros
};

// Two codes lead to RTRegimeNormal: "0" and "3" both give it with ok true, while "2" gives it with
// ok false.
inline constexpr ParCodigo<TdfRegTrib> ListaRegTrib[] = {
    {"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}};
// The comparison ignores letter case, so "s" reads as irSim too.
inline constexpr ParCodigo<TdfindRatISSQN> ListaIndRatISSQN[] = {{"S", irSim}, {"N", irNao}};
inline constexpr ParCodigo<TdfindRegra> ListaIndRegra[] = {{"A", irArredondamento}, {"T", irTruncamento}};
inline constexpr ParCodigo<TdfCodigoMP> ListaCodigoMP[] = {
    {"01", mpDinheiro},     {"02", mpCheque},          {"03", mpCartaodeCredito}, {"04", mpCartaodeDebito},
    {"05", mpCreditoLoja},  {"10", mpValeAlimentacao}, {"11", mpValeRefeicao},    {"12", mpValePresente},
    {"13", mpValeCombustivel}, {"99", mpOutros},
};
inline constexpr ParCodigo<TdfCodigoMP> DescricoesCodigoMP[] = {
    {"Dinheiro", mpDinheiro},
    {"Cheque", mpCheque},
    {"Cartão de Crédito", mpCartaodeCredito},
    {"Cartão de Débito", mpCartaodeDebito},
    {"Crédito Loja", mpCreditoLoja},
    {"Vale Alimentação", mpValeAlimentacao},
    {"Vale Refeição", mpValeRefeicao},
    {"Vale Presente", mpValePresente},
    {"Vale Combustível", mpValeCombustivel},
    {"Outros", mpOutros},
};

inline TdfRegTrib TextoParaRegTrib(bool& ok, const QString& texto)
{
    return TextoParaEnumerado(ok, texto, ListaRegTrib);
}
inline TdfindRatISSQN TextoParaIndRatISSQN(bool& ok, const QString& texto)
{
    return TextoParaEnumerado(ok, texto, ListaIndRatISSQN);
}
inline TdfindRegra TextoParaIndRegra(bool& ok, const QString& texto)
{
    return TextoParaEnumerado(ok, texto, ListaIndRegra);
}
inline TdfCodigoMP TextoParaCodigoMP(bool& ok, const QString& texto)
{
    return TextoParaEnumerado(ok, texto, ListaCodigoMP);
}
NVX_PARA_TEXTO(TdfCodigoMP, DescricoesCodigoMP, CodigoMPParaDescricao)

} // namespace nvx::nfe
