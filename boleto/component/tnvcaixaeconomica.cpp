/*
 * Supplies the Caixa nosso número, its digits, the free field and the printed fields.
 * ComporNossoNumero makes the 17-digit number that both the barcode and the printed field start
 * from, and it refuses unknown wallets. The digits made here come from digitoResto, while the
 * general digit is left to ComporCodigoBarras in the base.
 */
#include "boleto/component/tnvcaixaeconomica.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

TNvCaixaEconomica::TNvCaixaEconomica(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 104;
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    TamanhoMaximoNossoNum = 15;
    TamanhoAgencia = 5;
    TamanhoCarteira = 2;
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    OrientacoesBanco.clear();
    // One list entry with its own line breaks. The web address is read at construction, so a later
    // change of the setting does not reach this object.
    OrientacoesBanco << u8("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
                           "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
                           "Ouvidoria: 0800 725 7474 - ")
            + EnderecoWeb();
}

QString TNvCaixaEconomica::EnderecoWeb()
{
    return installSettings().value(QStringLiteral("BoletoCaixaSite"), QStringLiteral("www.caixa.gov.br"));
}

QString TNvCaixaEconomica::GetLocalPagamento()
{
    return u8("Preferencialmente nas Casas Lotéricas até o valor limite");
}

QString TNvCaixaEconomica::ComporNossoNumero(const TNvTitulo& titulo)
{
    const bool cedente = titulo.CarteiraEnvio == TNvCarteiraEnvio::tceCedente;
    QString codigo;
    if (titulo.Carteira() == QLatin1String("RG"))
        codigo = cedente ? QStringLiteral("14") : QStringLiteral("11");
    else if (titulo.Carteira() == QLatin1String("SR"))
        codigo = cedente ? QStringLiteral("24") : QStringLiteral("21");
    else
        throw ENvBoletoException(u8("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
    // Wallet "RG" issued by the bank with number 123 gives "11000000000000123".
    return codigo + NossoNumeroComZeros(SoDigitos(titulo.NossoNumero()), TamanhoMaximoNossoNum);
}

QString TNvCaixaEconomica::digitoResto(const QString& documento)
{
    Modulo.CalculoPadrao();
    // The weights run backwards, and since 9 is 11 - 2 and 8 is 11 - 3, the remainder already
    // equals 11 minus that of the usual weights 2 to 9. Hence ModuloFinal is read instead of
    // DigitoFinal.
    Modulo.MultiplicadorFinal = 2;
    Modulo.MultiplicadorInicial = 9;
    Modulo.Documento = documento;
    Modulo.Calcular();
    return Modulo.ModuloFinal == 10 ? QStringLiteral("0") : QString::number(Modulo.ModuloFinal);
}

QString TNvCaixaEconomica::CalcularDigitoVerificador(const TNvTitulo& titulo)
{
    return digitoResto(ComporNossoNumero(titulo));
}

QString TNvCaixaEconomica::FormatarCodigoCedente()
{
    // The constructor sets layouts 50 and 30, so the code has six digits unless these fields are
    // changed.
    const bool sete = LayoutVersaoArquivo == 7 || (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67);
    return ZerosEsquerda(Cedente().CodigoCedente, sete ? 7 : 6, TNvCampo::CodigoCedente);
}

QString TNvCaixaEconomica::CalcularDVCedente()
{
    return digitoResto(FormatarCodigoCedente());
}

QString TNvCaixaEconomica::MontarCodigoBarras(const TNvTitulo& titulo)
{
    const QString s = ComporNossoNumero(titulo);
    const QString codigo = FormatarCodigoCedente();
    // Seven characters either way: six digits and their check digit, or a seven-digit code without
    // one.
    QString campo = codigo.size() == 7 ? codigo : codigo + CalcularDVCedente();
    // The nosso número interleaved: positions 3-5, 1, 6-8, 2, 9-17.
    campo += s.mid(2, 3) + s.mid(0, 1) + s.mid(5, 3) + s.mid(1, 1) + s.mid(8, 9);
    // 7 + 17 characters and a last digit computed over those 24 fill the 25 of the free field.
    return ComporCodigoBarras(titulo, campo + digitoResto(campo));
}

QString TNvCaixaEconomica::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    return ComporNossoNumero(titulo) + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TNvCaixaEconomica::MontarCampoCodigoCedente(const TNvTitulo&)
{
    // The agency is kept in five digits; the bank prints its four.
    const QString& agencia = Cedente().Agencia();
    // The code is printed as stored, while its digit is computed over the zero-padded form.
    return (agencia.size() > 4 ? ZerosEsquerda(agencia, 4, TNvCampo::Agencia) : agencia) + QLatin1Char('/')
        + Cedente().CodigoCedente + QLatin1Char('-') + CalcularDVCedente();
}

} // namespace nvx::boleto
