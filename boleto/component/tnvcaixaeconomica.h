#pragma once
// Bank rules of Caixa Econômica Federal (104): wallets "RG" and "SR", the
// 17-digit nosso número, the beneficiary code digit and the guidance lines.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvCaixaEconomica : public TNvBancoClass {
public:
    explicit TNvCaixaEconomica(TNvBanco& banco);
    QString GetLocalPagamento() override;
    QString CalcularDigitoVerificador(const TNvTitulo& titulo) override;
    QString MontarCodigoBarras(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo) override;

    // Wallet and issuer code ("11", "14", "21", "24") and the number in 15 digits.
    QString ComporNossoNumero(const TNvTitulo& titulo);
    // The beneficiary code in 6 digits (7 for the layouts that carry it so).
    QString FormatarCodigoCedente();
    QString CalcularDVCedente();
    // The bank's web address that ends its guidance text (an installation setting).
    static QString EnderecoWeb();

private:
    // Modulo 11 with weights 9 down to 2 from the right: the remainder, "0" for 10.
    QString digitoResto(const QString& documento);
};

} // namespace nvx::boleto
