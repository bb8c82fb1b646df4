#pragma once
#include <QDate>
#include <QString>

// Checks of the fiscal identifiers: CNPJ, CPF, GTIN, state registration,
// municipality and country codes, year and month, referenced model, export,
// drawback and RECOPI numbers, NVE codes. Pure, apart from the clock seam
// that the year-dependent checks read.
namespace nvx::nfe {

// Exactly 14 (11) digits, right check digits, not all one repeated digit.
bool CNPJValido(const QString& cnpj);
bool CPFValido(const QString& cpf);
// A CNPJ check when the text holds more than 11 digits, else a CPF check (on its digits).
bool DocumentoValido(const QString& documento);
// A GTIN of 8, 12, 13 or 14 digits with its GS1 check digit; on refusal `erro`
// receives the reason (length, non-digit, check digit).
bool GTINValido(const QString& gtin, QString* erro = nullptr);
// The GS1 prefix is one a traded item may carry (not a restricted-circulation,
// in-store, coupon or refund prefix).
bool PrefixoGTINValido(const QString& gtin);
// The state registration is valid for the state (or is "ISENTO"); empty is not.
bool InscricaoEstadualValida(const QString& inscricao, const QString& uf);

bool CodigoMunicipioValido(int codigo);
// 1 for a listed country code; 0 or -1 (check digit right or wrong) otherwise.
int SituacaoCodigoPais(int codigo);
// Four digits whose last two are a month.
bool AnoMesValido(const QString& texto);
bool ModeloReferenciadoValido(int modelo, double versao);
bool NumeroREValido(const QString& texto);
bool NumeroDrawbackValido(const QString& texto);
bool NumeroRECOPIValido(const QString& texto);
bool CodigoNVEValido(const QString& texto);

// Today's local date as the year-dependent checks see it.
QDate DataAtualFiscal();
// Tests fix that date; a null date gives the clock back.
void SubstituirDataAtualFiscal(const QDate& data);

} // namespace nvx::nfe
