#pragma once
// Bank rules of Bradesco (237): digit "P" for remainder 1, agency-wallet-number-account free field.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvBancoBradesco : public TNvBancoClass {
public:
    explicit TNvBancoBradesco(TNvBanco& banco);
    QString ObterDigitoCalculado() override;
    QString MontarCampoLivre(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
};

} // namespace nvx::boleto
