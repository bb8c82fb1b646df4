#include "boleto/component/tnvbancosantander.h"

#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"

namespace nvx::boleto {

TNvBancoSantander::TNvBancoSantander(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 33;
    Digito = 7;
    Nome = QStringLiteral("BANCO SANTANDER");
    TamanhoMaximoNossoNum = 12;
    TamanhoConta = 11;
    TamanhoCarteira = 3;
    ModuloMultiplicadorFinal = 9;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
}

QString TNvBancoSantander::MontarDocumentoDigito(const TNvTitulo& titulo)
{
    return titulo.NossoNumero();
}

QString TNvBancoSantander::MontarCampoLivre(const TNvTitulo& titulo)
{
    const TNvCedente& c = Cedente();
    return QLatin1Char('9') + ZerosEsquerda(c.CodigoCedente.trimmed(), 7)
        + ZerosEsquerda(titulo.NossoNumero() + CalcularDigitoVerificador(titulo), 13) + QLatin1Char('0')
        + ZerosEsquerda(c.Modalidade.trimmed(), 3);
}

QString TNvBancoSantander::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    qint64 carteira = 0;
    if (LerInteiro(titulo.Carteira(), &carteira)) {
        if (carteira == 4)
            titulo.setCarteira(QStringLiteral("102"));
        else if (carteira == 5)
            titulo.setCarteira(QStringLiteral("101"));
        else if (carteira == 6)
            titulo.setCarteira(QStringLiteral("201"));
    }
    return ZerosEsquerda(titulo.NossoNumero(), 12) + QLatin1Char(' ') + CalcularDigitoVerificador(titulo);
}

QString TNvBancoSantander::MontarCampoCodigoCedente(const TNvTitulo&)
{
    const TNvCedente& c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}

} // namespace nvx::boleto
