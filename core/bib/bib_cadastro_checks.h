#pragma once
#include <QString>

// Shared routine unit Bib, theme "registration checks": the checks that stand before
// an invoice or a registry save (CPF or CNPJ against the person type, a customer row
// complete for an NF-e, the company's own registration), whether a customer counts
// as a final consumer, whether an ICMS code carries tax substitution, and the
// punctuation of CPF and CNPJ. The customer checks read the current row of DM->CF
// (opened by AbreCliforn) and show their messages through the ui.
namespace Bib {

// True when the document suits the person type ("F", "J" or empty) and its check
// digits; a blank document or the state "EX" is accepted. A document of one repeated
// digit passes its check digits but is refused. False after "Tipo (Física/Jurídica)
// incompatível com CNPJ/CPF" or "CNPJ/CPF inválido".
bool ValidaCNPJCPF(const QString& tipo, const QString& documento, const QString& uf);
// The same check without a message box: the message, empty when the document passes.
QString ErroCNPJCPF(const QString& tipo, const QString& documento, const QString& uf);

// True when the current customer row (or its delivery address `entrega`, 0 for none)
// misses something an NF-e needs or its phone is wrong; the message ("Cadastro
// incompleto (...)", caption "Atenção", error icon) only when `mostrar`.
bool ChecaCadastroNF(int entrega, bool mostrar);

// True, after the message, when a registration field or the e-mail of the working
// branch's company row is empty.
bool FaltaDadosEmpresa();

// False only for an ICMS-taxpayer customer on a document other than NFC-e ("NC").
bool EhConsumidorFinal(const QString& tpnf);

// True for the ICMS codes with tax substitution: 10, 30, 60, 70, 201, 202, 203, 500.
bool CSTComST(const QString& cst);

// 14 characters as 99.999.999/9999-99, 11 as 999.999.999-99, anything else unchanged.
QString FormataCNPJCPF(const QString& texto);
// The digits of the text punctuated the same way when there are 11 or 14 of them;
// otherwise the digits alone.
QString MascaraCNPJCPF(const QString& texto);

} // namespace Bib
