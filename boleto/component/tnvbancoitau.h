#pragma once
// Bank rules of Itaú (341): modulo-10 nosso-número digit over wallet and number,
// with agency and account for the wallets outside the bank's list, and the account
// digit the bank computes over agency and account.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvBancoItau : public TNvBancoClass {
public:
    explicit TNvBancoItau(TNvBanco& banco);
    QString MontarDocumentoDigito(const TNvTitulo& titulo) override;
    QString MontarCampoLivre(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo) override;

    // True for the wallets whose nosso-número digit the bank computes over wallet
    // and number alone (the others take agency and account too).
    static bool DigitoSoDaCarteira(const QString& carteira);

    // Agency (4 digits) and account (5 digits) as the bank reads them; a longer or
    // non-numeric agency or account is refused naming it.
    QString AgenciaConta();
    // The account digit: modulo 10 of agency and account (weights 2, 1 from the
    // right). A digit typed in the beneficiary that disagrees is refused.
    QString DigitoConta();
};

} // namespace nvx::boleto
