/*
 * Builds Banco do Brasil's numbers, check digit and barcode field, with the length of the
 * assignor's agreement deciding the form. The size rule is worked out first, the composed number
 * follows from it, and the check digit, barcode and printed field all start from that composed
 * number. Agreement and wallet must therefore be set before any of these are requested.
 */
#include "boleto/component/tnvbancobrasil.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvcedente.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

namespace {

// Compares trimmed text, not numbers: " 18 " matches but "018" does not.
bool carteira16ou18(const QString& carteira)
{
    const QString w = carteira.trimmed();
    return w == QLatin1String("16") || w == QLatin1String("18");
}

} // namespace

TNvBancoBrasil::TNvBancoBrasil(TNvBanco& banco) : TNvBancoClass(banco)
{
    Numero = 1;
    Digito = 9;
    Nome = QStringLiteral("Banco do Brasil");
    // No fixed maximum applies; CalcularTamMaximoNossoNumero gives it for each title.
    TamanhoMaximoNossoNum = 0;
    TamanhoAgencia = 4;
    TamanhoConta = 12;
    TamanhoCarteira = 2;
}

int TNvBancoBrasil::CalcularTamMaximoNossoNumero(const QString& carteira, const QString& nossoNumero,
                                                 const QString& convenio)
{
    if (convenio.trimmed().isEmpty())
        throw ENvBoletoException(u8("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    if (carteira.trimmed().isEmpty())
        throw ENvBoletoException(u8("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
    const QString w = carteira.trimmed();
    const qsizetype c = convenio.trimmed().size();
    const qsizetype n = nossoNumero.trimmed().size();
    // The long form is tested first because it overrides the usual sizes. With a 6-digit agreement
    // and wallet 18, a 12-digit number gets 17, while an 8-digit one falls through to 5.
    if (n > 10 && ((c == 6 && carteira16ou18(w)) || (c == 7 && w == QLatin1String("18"))))
        return 17;
    if (c <= 4)
        return 7;
    if (c == 5)
        return 5;
    if (c == 6) {
        static const QStringList curtas{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("17"),
                                        QStringLiteral("18")};
        // Wallet 16 is not in the short list, so with 10 digits or fewer it gets 11.
        return curtas.contains(w) ? 5 : 11;
    }
    return 10;
}

int TNvBancoBrasil::tamanhoMaximo(const TNvTitulo& titulo, const QString& nossoNumero)
{
    return CalcularTamMaximoNossoNumero(titulo.Carteira(), nossoNumero, Cedente().Convenio);
}

QString TNvBancoBrasil::ComporNossoNumero(const TNvTitulo& titulo)
{
    const QString& convenio = Cedente().Convenio;
    const qsizetype l = convenio.size();
    const QString& nn = titulo.NossoNumero();
    // Also rejects an empty agreement or wallet, through the exceptions of the size calculation.
    const int m = tamanhoMaximo(titulo, nn);
    // The title's own last digits follow the agreement; digits that do not fit are
    // refused, never cut, so that two titles always get two numbers.
    if (carteira16ou18(titulo.Carteira()) && l == 6 && m == 17)
        return NossoNumeroComZeros(nn, 17);
    // Agreement and number make 4 + 7 = 11 digits here, 6 + 5 = 11 in the next form and 7 + 10 =
    // 17 with a 7-digit agreement.
    if (l <= 4)
        return ZerosEsquerda(convenio, 4, TNvCampo::Convenio) + NossoNumeroComZeros(nn, 7);
    if (l <= 6)
        return ZerosEsquerda(convenio, 6, TNvCampo::Convenio) + NossoNumeroComZeros(nn, 5);
    if (l == 7)
        return convenio + NossoNumeroComZeros(nn, 10);
    return nn;
}

QString TNvBancoBrasil::CalcularDigitoVerificador(const TNvTitulo& titulo)
{
    Modulo.CalculoPadrao();
    Modulo.MultiplicadorFinal = 2;
    Modulo.MultiplicadorInicial = 9;
    Modulo.Documento = ComporNossoNumero(titulo);
    Modulo.Calcular();
    // The remainder itself is the digit: 3 prints "3", while 10 would take two characters and
    // becomes "X".
    return Modulo.ModuloFinal == 10 ? QStringLiteral("X") : QString::number(Modulo.ModuloFinal);
}

QString TNvBancoBrasil::MontarCodigoBarras(const TNvTitulo& titulo)
{
    const QString& convenio = Cedente().Convenio;
    const qsizetype l = convenio.size();
    if (l >= 8)
        throw ENvBoletoException(u8("Banco do Brasil: convênio com mais de 7 dígitos não suportado"));
    const QString composto = ComporNossoNumero(titulo);
    const int m = tamanhoMaximo(titulo, titulo.NossoNumero());
    QString campoLivre;
    // With a two-digit wallet every form fills 25 digits: 6 + 17 + 2 here, 6 + 17 + 2 for a
    // 7-digit agreement, and 11 + 4 + 8 + 2 for the shorter ones.
    if (carteira16ou18(titulo.Carteira()) && l == 6 && m == 17)
        campoLivre = convenio + composto + QStringLiteral("21");
    else if (l == 7)
        campoLivre = QStringLiteral("000000") + composto + titulo.Carteira();
    else {
        campoLivre = composto + ZerosEsquerda(SoDigitos(Cedente().Agencia()), 4, TNvCampo::Agencia)
            + ZerosEsquerda(SoDigitos(Cedente().Conta()), 8, TNvCampo::Conta) + titulo.Carteira();
    }
    return ComporCodigoBarras(titulo, campoLivre);
}

QString TNvBancoBrasil::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    const QString composto = ComporNossoNumero(titulo);
    const qsizetype l = Cedente().Convenio.size();
    // The 17-digit forms are printed without a check digit; the others get a hyphen and the digit.
    if (l == 7 || (l == 6 && tamanhoMaximo(titulo, SoDigitos(titulo.NossoNumero())) == 17))
        return composto;
    return composto + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TNvBancoBrasil::MontarCampoCodigoCedente(const TNvTitulo&)
{
    const TNvCedente& c = Cedente();
    qint64 conta = 0;
    // Reading the account as a number drops its leading zeros, so 00012345 prints as 12345. Text
    // that cannot be read prints as 0.
    if (!LerInteiro(c.Conta(), &conta))
        conta = 0;
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + QString::number(conta)
        + QLatin1Char('-') + c.ContaDigito;
}

QString TNvBancoBrasil::MontarCampoCarteira(const TNvTitulo& titulo)
{
    const QString& modalidade = Cedente().Modalidade;
    // Wallet 18 with modality 019 prints as 18/019; without a modality there is no slash.
    return modalidade.isEmpty() ? titulo.Carteira() : titulo.Carteira() + QLatin1Char('/') + modalidade;
}

} // namespace nvx::boleto
