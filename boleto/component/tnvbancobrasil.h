#pragma once
// Bank rules of Banco do Brasil (001): sizes and free field by the length of the
// agreement, digit "X" for remainder 10.
#include "boleto/component/tnvbancoclass.h"

namespace nvx::boleto {

class TNvBancoBrasil : public TNvBancoClass {
public:
    explicit TNvBancoBrasil(TNvBanco& banco);
    QString CalcularDigitoVerificador(const TNvTitulo& titulo) override;
    int CalcularTamMaximoNossoNumero(const QString& carteira, const QString& nossoNumero,
                                     const QString& convenio) override;
    // Refuses agreements of 8 or more characters, whose free field the bank's
    // rules leave short.
    QString MontarCodigoBarras(const TNvTitulo& titulo) override;
    QString MontarCampoNossoNumero(TNvTitulo& titulo) override;
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo) override;
    QString MontarCampoCarteira(const TNvTitulo& titulo) override;

    // The nosso número as the bank reads it: agreement and the title's own last
    // digits by the agreement's length; more significant digits than the form
    // holds raise "Tamanho Máximo do Nosso Número é: n".
    QString ComporNossoNumero(const TNvTitulo& titulo);

private:
    int tamanhoMaximo(const TNvTitulo& titulo, const QString& nossoNumero);
};

} // namespace nvx::boleto
