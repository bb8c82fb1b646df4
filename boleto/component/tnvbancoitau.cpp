#include "boleto/component/tnvbancoitau.h"

#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"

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
    ModuloMultiplicadorInicial = 1;
    ModuloMultiplicadorFinal = 2;
    ModuloMultiplicadorAtual = 2;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
}

QString TNvBancoItau::MontarDocumentoDigito(const TNvTitulo& titulo)
{
    // The wallets whose digit the bank computes over wallet and number alone.
    static const QStringList soCarteira{
        QStringLiteral("116"), QStringLiteral("117"), QStringLiteral("119"), QStringLiteral("134"),
        QStringLiteral("135"), QStringLiteral("136"), QStringLiteral("104"), QStringLiteral("147"),
        QStringLiteral("105"), QStringLiteral("112"), QStringLiteral("212"), QStringLiteral("166"),
        QStringLiteral("113"), QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("145"),
        QStringLiteral("150"), QStringLiteral("168")};
    Modulo.FormulaDigito = TNvCalcDigito::TNvFormulaDigito::frModulo10;
    const QString numero = ZerosEsquerda(titulo.NossoNumero(), TamanhoMaximoNossoNum);
    if (soCarteira.contains(titulo.Carteira()))
        return titulo.Carteira() + numero;
    return Cedente().Agencia() + Cedente().Conta() + titulo.Carteira() + numero;
}

QString TNvBancoItau::MontarCampoLivre(const TNvTitulo& titulo)
{
    const TNvCedente& c = Cedente();
    return titulo.Carteira() + ZerosEsquerda(titulo.NossoNumero(), 8) + CalcularDigitoVerificador(titulo)
        + SoDigitos(c.Agencia() + c.Conta() + c.ContaDigito) + QStringLiteral("000");
}

QString TNvBancoItau::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    return titulo.Carteira() + QLatin1Char('/') + ZerosEsquerda(titulo.NossoNumero(), 8) + QLatin1Char('-')
        + CalcularDigitoVerificador(titulo);
}

QString TNvBancoItau::MontarCampoCodigoCedente(const TNvTitulo&)
{
    const TNvCedente& c = Cedente();
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

} // namespace nvx::boleto
