/*
 * Supplies the Sicoob nosso-número digit, free field and printed fields. The digit is a weighted
 * sum made here without the shared Modulo, which serves only the general digit and the typeable
 * line of the base. The free field is built inside MontarCodigoBarras, after the digit and the
 * wallet check, and handed to ComporCodigoBarras.
 */
#include "boleto/component/tnvbancoob.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/utf8.h"

#include <algorithm>

namespace nvx::boleto {

TNvBancoob::TNvBancoob(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 756;
    Digito = 0;
    Nome = QStringLiteral("SICOOB");
    TamanhoMaximoNossoNum = 7;
    TamanhoConta = 12;
    TamanhoCarteira = 1;
    LayoutVersaoArquivo = 81;
    LayoutVersaoLote = 40;
}

QString TNvBancoob::CalcularDigitoVerificador(const TNvTitulo& titulo)
{
    // One weight for each of the 4 + 10 + 7 digits below; changing one of those widths needs a new
    // weight string, as the loop stops at the shorter of the two.
    static const QString pesos = QStringLiteral("319731973197319731973");
    const QString documento = ZerosEsquerda(Cedente().Agencia(), 4, TNvCampo::Agencia)
        + ZerosEsquerda(Cedente().CodigoCedente, 10, TNvCampo::CodigoCedente)
        + NossoNumeroComZeros(titulo.NossoNumero().trimmed(), TamanhoMaximoNossoNum);
    int soma = 0;
    for (qsizetype i = 0; i < documento.size() && i < pesos.size(); ++i) {
        const QChar c = documento.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ENvBoletoException(u8("'%1' não é um número inteiro válido").arg(c));
        soma += (c.unicode() - u'0') * (pesos.at(i).unicode() - u'0');
    }
    // Agency 0001, code 0000000019 and number 0000021 sum to 36, which leaves 3 and gives digit 8.
    // Remainders 0 and 1 would give 11 and 10, and both become "0".
    const int digito = 11 - soma % 11;
    return QString::number(digito >= 10 ? 0 : digito);
}

QString TNvBancoob::MontarCodigoBarras(const TNvTitulo& titulo)
{
    const QString digito = CalcularDigitoVerificador(titulo);
    if (titulo.Carteira() != QLatin1String("1") && titulo.Carteira() != QLatin1String("3"))
        throw ENvBoletoException(u8("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));
    const TNvCedente& c = Cedente();
    // 1 + 4 + 2 + 7 + 7 + 1 + 3 = 25 characters. The beneficiary code takes seven places here but
    // ten in the digit, and an instalment of zero or less is written "001".
    const QString campoLivre = titulo.Carteira() + ZerosEsquerda(SoDigitos(c.Agencia()), 4, TNvCampo::Agencia)
        + ZerosEsquerda(c.Modalidade.trimmed(), 2, TNvCampo::Modalidade)
        + ZerosEsquerda(c.CodigoCedente.trimmed(), 7, TNvCampo::CodigoCedente)
        + NossoNumeroComZeros(titulo.NossoNumero(), TamanhoMaximoNossoNum) + digito
        + ZerosEsquerda(QString::number(std::max(1, titulo.Parcela())), 3, TNvCampo::Parcela);
    return ComporCodigoBarras(titulo, campoLivre);
}

QString TNvBancoob::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    return titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TNvBancoob::MontarCampoCodigoCedente(const TNvTitulo&)
{
    // The code's last character is printed as its digit: "12345" becomes "1234-5".
    const QString& codigo = Cedente().CodigoCedente;
    return Cedente().Agencia() + QLatin1Char('/') + codigo.left(codigo.size() - 1) + QLatin1Char('-')
        + codigo.right(1);
}

} // namespace nvx::boleto
