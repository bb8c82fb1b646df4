#pragma once
// Bank rules of Itaú (341): modulo-10 nosso-número digit over wallet and number,
// with agency and account for the wallets outside the bank's list.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvBancoItau : public TNvBancoClass {
public:
    explicit TNvBancoItau(TNvBanco& banco);
    QString MontarDocumentoDigito(const TNvTitulo& titulo) override;
    QString MontarCampoLivre(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo) override;
};

} // namespace nvx::boleto
