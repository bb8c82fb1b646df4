/*
 * Supplies the Santander free field and printed fields, leaving the digit calculation and the
 * barcode to the base. The barcode takes its wallet from the beneficiary's Modalidade, while the
 * printed wallet comes from the title. MontarCampoNossoNumero changes the title it is given, so
 * MontarCampoCarteira shows the new wallet code only when called after it.
 */
#include "boleto/component/tnvbancosantander.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

TNvBancoSantander::TNvBancoSantander(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 33;
    Digito = 7;
    Nome = QStringLiteral("BANCO SANTANDER");
    TamanhoMaximoNossoNum = 12;
    TamanhoConta = 11;
    TamanhoCarteira = 3;
    // The other two weights stay 0, so those of CalculoPadrao remain in force.
    ModuloMultiplicadorFinal = 9;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
}

QString TNvBancoSantander::MontarDocumentoDigito(const TNvTitulo& titulo)
{
    // The wallet is left out, so rewriting it in MontarCampoNossoNumero does not alter the digit.
    return titulo.NossoNumero();
}

QString TNvBancoSantander::MontarCampoLivre(const TNvTitulo& titulo)
{
    const TNvCedente& c = Cedente();
    // Positions 42-44 tell the bank the wallet; left blank they would read "000".
    if (c.Modalidade.trimmed().isEmpty())
        throw ENvBoletoException(u8("Santander requer que a Modalidade (carteira) do Cedente seja informada."));
    // 1 + 7 + 12 + 1 + 1 + 3 = 25 characters; modality 101 makes the field end in "0101".
    return QLatin1Char('9') + ZerosEsquerda(c.CodigoCedente.trimmed(), 7, TNvCampo::CodigoCedente)
        + NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum) + CalcularDigitoVerificador(titulo)
        + QLatin1Char('0') + ZerosEsquerda(c.Modalidade.trimmed(), 3, TNvCampo::Modalidade);
}

QString TNvBancoSantander::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    qint64 carteira = 0;
    // A wallet that is not a number, or is some other number, stays as it is; so does a rewritten
    // one when the method runs again.
    if (LerInteiro(titulo.Carteira(), &carteira)) {
        if (carteira == 4)
            titulo.setCarteira(QStringLiteral("102"));
        else if (carteira == 5)
            titulo.setCarteira(QStringLiteral("101"));
        else if (carteira == 6)
            titulo.setCarteira(QStringLiteral("201"));
    }
    return NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum) + QLatin1Char(' ')
        + CalcularDigitoVerificador(titulo);
}

QString TNvBancoSantander::MontarCampoCodigoCedente(const TNvTitulo&)
{
    const TNvCedente& c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}

} // namespace nvx::boleto
