#pragma once
// Bank rules of Sicoob (756): the weighted 3-1-9-7 nosso-número digit and the
// free field with wallet, modality, code and instalment.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvBancoob : public TNvBancoClass {
public:
    explicit TNvBancoob(TNvBanco& banco);
    // Raises "'x' não é um número inteiro válido" for a non-digit in agency,
    // beneficiary code or nosso número.
    QString CalcularDigitoVerificador(const TNvTitulo& titulo) override;
    QString MontarCodigoBarras(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo) override;
};

} // namespace nvx::boleto
