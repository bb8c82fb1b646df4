#pragma once
// Bank rules of Santander (033): the 12-digit nosso número with its modulo-11
// digit, and the old wallets 4, 5 and 6 rewritten as 102, 101 and 201. The
// beneficiary's modality (the bank's wallet) is required in the barcode.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvBancoSantander : public TNvBancoClass {
public:
    explicit TNvBancoSantander(TNvBanco& banco);
    QString MontarDocumentoDigito(const TNvTitulo& titulo) override;
    QString MontarCampoLivre(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo) override;
};

} // namespace nvx::boleto
