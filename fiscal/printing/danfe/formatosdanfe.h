#pragma once
#include <QString>

// The value forms of the DANFE datasets: amounts, dates, whole numbers,
// registrations, postal codes, phones and municipality names, each the same on
// every workstation whatever its language.
namespace nvx::nfe {
class TDateTime;
class TNFe;
}

namespace nvx::danfe {

// Two decimals, "," for decimals and "." for thousands (1234.5: "1.234,50").
QString FormatoF2(double valor);
// "DD/MM/YYYY"; and "DD/MM/YYYY hh:nn:ss".
QString FormatoData(const nfe::TDateTime& data);
QString FormatoDataHora(const nfe::TDateTime& dataHora);
// The keywords of the PDF of a note's print: "Número:" and the number
// (000.001.234), "; Data de emissão: " and the date, "; Destinatário: " and the
// recipient's name, "; CNPJ: " and its CNPJ/CPF as stored, "; Valor total: "
// and the total as the print gives it.
QString PalavrasChavePdf(const nfe::TNFe& NFe, const QString& valorTotal);
// The whole number without leading zeros.
QString FormatoDec(int valor);
// 14 digits as a CNPJ; any other count of digits brought to 11 (zeros on the
// left, or its first 11) as a CPF; no digits give an empty text.
QString MascaraCNPJCPF(const QString& documento);
// The digits brought to 14 (zeros on the left, or its first 14) as a CNPJ.
QString MascaraCNPJ(const QString& documento);
// 99999-999 from the postal code held as a number: fewer than 5 digits are
// first padded to 5 on the left; 5 digits get three zeros on the right; any
// other count is padded on the left to 8 (or cut to its first 8).
QString MascaraCEP(int cep);
// A phone in the form its count of digits gives: ****-****, *****-****,
// (**)****-****, 0800-***-****, (**)*****-****, +**(**)****-****,
// +**(**)*****-****; only zeros or no digits give an empty text.
QString MascaraFone(const QString& fone);
// A municipality name in capitals without accents: the blank, the apostrophe,
// "-", digits and letters stay; other characters above code 127 become blanks
// and the rest are dropped ("Sta. Maria": "STA MARIA").
QString NomeMunicipio(const QString& nome);

} // namespace nvx::danfe
