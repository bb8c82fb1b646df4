/*
 * Supplies the Itaú free field and printed fields, whose digits are both modulo 10. The
 * nosso-número digit runs through the base CalcularDigitoVerificador, which calls back
 * MontarDocumentoDigito for the digits to weigh. AgenciaConta checks and pads agency and account
 * for the digits and the barcode alike, so bad beneficiary data raises there.
 */
#include "boleto/component/tnvbancoitau.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/utf8.h"

#include <QStringList>

namespace nvx::boleto {

TNvBancoItau::TNvBancoItau(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 341;
    Digito = 7;
    Nome = QStringLiteral("BANCO ITAU SA");
    TamanhoMaximoNossoNum = 8;
    TamanhoAgencia = 4;
    TamanhoConta = 5;
    TamanhoCarteira = 3;
    // These only replace the weights; the modulo-10 formula is set in MontarDocumentoDigito.
    ModuloMultiplicadorInicial = 1;
    ModuloMultiplicadorFinal = 2;
    ModuloMultiplicadorAtual = 2;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
}

bool TNvBancoItau::DigitoSoDaCarteira(const QString& carteira)
{
    // Compared as exact text, so a wallet written with a space or an extra zero counts as outside
    // the list.
    static const QStringList soCarteira{
        QStringLiteral("116"), QStringLiteral("117"), QStringLiteral("119"), QStringLiteral("134"),
        QStringLiteral("135"), QStringLiteral("136"), QStringLiteral("104"), QStringLiteral("147"),
        QStringLiteral("105"), QStringLiteral("112"), QStringLiteral("212"), QStringLiteral("166"),
        QStringLiteral("113"), QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("145"),
        QStringLiteral("150"), QStringLiteral("168")};
    return soCarteira.contains(carteira);
}

QString TNvBancoItau::MontarDocumentoDigito(const TNvTitulo& titulo)
{
    const QString numero = NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum);
    // Wallet 112 with number 12345 gives "11200012345" and digit 8. A wallet outside the list,
    // such as 109, puts the nine digits of agency and account in front.
    const QString prefixo = DigitoSoDaCarteira(titulo.Carteira()) ? QString() : AgenciaConta();
    Modulo.FormulaDigito = TNvCalcDigito::TNvFormulaDigito::frModulo10;
    return prefixo + titulo.Carteira() + numero;
}

QString TNvBancoItau::AgenciaConta()
{
    const QString agencia = ZerosEsquerda(Cedente().Agencia().trimmed(), TamanhoAgencia, TNvCampo::Agencia);
    const QString conta = ZerosEsquerda(Cedente().Conta().trimmed(), TamanhoConta, TNvCampo::Conta);
    if (SoDigitos(agencia) != agencia)
        throw ENvBoletoException(u8("Agência deve conter apenas dígitos (informado: %1)").arg(agencia));
    if (SoDigitos(conta) != conta)
        throw ENvBoletoException(u8("Conta deve conter apenas dígitos (informado: %1)").arg(conta));
    return agencia + conta;
}

QString TNvBancoItau::DigitoConta()
{
    // Agency 0057 and account 12345 give "005712345": with weights 2, 1 from the right and
    // two-digit products split, the sum is 23 and the digit 7.
    const QString agenciaConta = AgenciaConta();
    Modulo.CalculoPadrao();
    Modulo.FormulaDigito = TNvCalcDigito::TNvFormulaDigito::frModulo10;
    Modulo.MultiplicadorInicial = 1;
    Modulo.MultiplicadorFinal = 2;
    Modulo.MultiplicadorAtual = 2;
    Modulo.Documento = agenciaConta;
    Modulo.Calcular();
    const QString digito = QString::number(Modulo.DigitoFinal);
    const QString digitado = Cedente().ContaDigito.trimmed();
    // An empty typed digit passes and the computed one is used. The comparison is of text, so "07"
    // does not match "7".
    if (!digitado.isEmpty() && digitado != digito)
        throw ENvBoletoException(
            u8("O dígito da conta informado (%1) não confere com o da agência %2 e conta %3, que é %4")
                .arg(digitado, agenciaConta.left(TamanhoAgencia), agenciaConta.mid(TamanhoAgencia), digito));
    return digito;
}

QString TNvBancoItau::MontarCampoLivre(const TNvTitulo& titulo)
{
    // Taken first, so a wrong account digit raises before the field is put together.
    const QString digitoConta = DigitoConta();
    // 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25 characters. The wallet goes in unpadded, so the total holds
    // only for three-character wallets.
    return titulo.Carteira() + NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum)
        + CalcularDigitoVerificador(titulo) + AgenciaConta() + digitoConta + QStringLiteral("000");
}

QString TNvBancoItau::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    return titulo.Carteira() + QLatin1Char('/') + NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum)
        + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TNvBancoItau::MontarCampoCodigoCedente(const TNvTitulo&)
{
    const TNvCedente& c = Cedente();
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + DigitoConta();
}

} // namespace nvx::boleto
