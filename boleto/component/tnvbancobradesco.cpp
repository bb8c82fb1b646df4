/*
 * Supplies Bradesco's sizes and builds its barcode free field and printed number from the title
 * and the assignor. The sizes set in the constructor also drive the padding here, so changing one
 * changes the layout.
 */
#include "boleto/component/tnvbancobradesco.h"

#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"

namespace nvx::boleto {

TNvBancoBradesco::TNvBancoBradesco(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 237;
    Digito = 2;
    Nome = QStringLiteral("BRADESCO");
    TamanhoMaximoNossoNum = 11;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
    ModuloMultiplicadorFinal = 7;
    LayoutVersaoArquivo = 84;
    LayoutVersaoLote = 42;
}

QString TNvBancoBradesco::ObterDigitoCalculado()
{
    // Reads the result left in Modulo, so a calculation must have run first.
    return Modulo.ModuloFinal == 1 ? QStringLiteral("P") : QString::number(Modulo.DigitoFinal);
}

QString TNvBancoBradesco::MontarCampoLivre(const TNvTitulo& titulo)
{
    // The widths add up to 25: agency 4, wallet 2, number 11, account 7 and a closing zero. The
    // wallet goes in as stored, without padding.
    return ZerosEsquerda(SoDigitos(Cedente().Agencia()), TamanhoAgencia, TNvCampo::Agencia) + titulo.Carteira()
        + NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum)
        + ZerosEsquerda(Cedente().Conta(), 7, TNvCampo::Conta) + QLatin1Char('0');
}

QString TNvBancoBradesco::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    return titulo.Carteira() + QLatin1Char('/') + titulo.NossoNumero() + QLatin1Char('-')
        + CalcularDigitoVerificador(titulo);
}

} // namespace nvx::boleto
