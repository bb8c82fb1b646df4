#pragma once
#include "fiscal/nfe_model/tdatetime.h"

#include <QString>

#include <functional>

// The 44-digit access key of an NF-e or NFC-e: building it, drawing its
// numeric code, its check digit, its validity, its parts, its display forms,
// and whether a document agrees with its own key.
namespace nvx::nfe {

class TNFe;

// State, YYMM of the date, issuer document (14 digits), model, series, number,
// emission type and numeric code, then the check digit. A code of 0 or -1 is
// drawn; one below -1 gives 00000000.
QString MontarChaveAcesso(int cUF, const QString& documento, int serie, int modelo, int codigo, int tipoEmissao,
                          int numero, TDateTime emissao);
// A code from 0 to 99,999,998 drawn from the system's unpredictable source,
// accepted by CodigoNumericoAceito.
int SortearCodigoNumerico(int numero);
// Not the document number and none of the 20 codes the standard forbids.
bool CodigoNumericoAceito(int codigo, int numero);
// Tests replace the source of the draw (a function giving 0 .. limit - 1); an
// empty function gives the system's source back.
void SubstituirSorteio(std::function<quint32(quint32 limite)> sorteio);

// The check digit of the first 43 digits; true only when the text holds exactly 43.
bool DigitoVerificadorChave(const QString& texto, int& digito);
// 44 digits, right check digit, valid state, year and month, and issuer.
bool ChaveAcessoValida(const QString& chave);
// The issuer of a key: the CNPJ of positions 7-20 when valid; for the series
// of individual issuers (910 to 969), otherwise the CPF of positions 10-20
// when 7-9 are "000"; empty when neither.
QString DocumentoEmissorDaChave(const QString& chave);

QString ModeloDaChave(const QString& chave); // empty for an invalid key
int CodigoUFDaChave(const QString& chave);
QString CNPJDaChave(const QString& chave);
int SerieDaChave(const QString& chave);
int CodigoNumericoDaChave(const QString& chave);
int TipoEmissaoDaChave(const QString& chave);
int DigitoDaChave(const QString& chave);

// The digits in groups of four separated by blanks.
QString FormatarChaveAcesso(const QString& chave);
// 000.001.234
QString FormatarNumeroDocumento(const QString& numero);

// The key the document's fields give (the separate issuer's CNPJ when there
// is one, else the issuer's document), as the writer builds it.
QString ChaveDosCampos(const TNFe& nfe);
// Empty when the key and check digit read from the document's XML agree with
// its fields; otherwise the alert that names both.
QString AlertaChaveLida(const TNFe& nfe);

// True when the document's infNFe.ID agrees with its state, date, issuer,
// model, series, number, emission type and numeric code.
bool ChaveConfereComCampos(const TNFe& nfe);

} // namespace nvx::nfe
