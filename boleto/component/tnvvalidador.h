#pragma once
// Validation and formatting of the CPF and CNPJ the boleto component stores.
#include <QString>

namespace nvx::boleto {

class TNvValidador {
public:
    // The formatted CPF ("999.999.999-99") of 11 digits; raises ENvBoletoException
    // ("CPF deve ter 11 dígitos. (Apenas números)", "CPF inválido.") otherwise.
    static QString FormatarCPF(const QString& digitos);
    // The formatted CNPJ ("99.999.999/9999-99") of 14 digits; raises
    // ("CNPJ deve ter 14 dígitos. (Apenas números)", "CNPJ inválido.") otherwise.
    static QString FormatarCNPJ(const QString& digitos);
};

} // namespace nvx::boleto
