/*
 * Builds the 400-position remittance records of bank 033 and computes the check digit of its nosso
 * número. GerarRemessa puts one function each for header, detail and trailer into a LayoutRemessa
 * and hands it to MontarRemessa. The header function also derives the transmission code from the
 * first title's beneficiary and leaves it in a local variable that the detail function reads, so
 * the header must be built before the first detail.
 */
#include "boleto/legacy/banks/tcbbanco033.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

// The nosso número fills 7 positions while its digit is computed over 12 (or 7
// for wallet "101"): a longer one would carry another number's digit.
const int LarguraNossoNumero = 7;

const CodigoBanco ocorrencias[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},           {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
};

const CodigoBanco especies[] = {{edDuplicataMercantil, "01"}, {edOutros, "07"}};

// Account followed by its digit, as the transmission code and positions 382-385 read it.
QString contaComDigito(const TcbCedente& cedente)
{
    return cedente.ContaBancaria.NumeroConta + cedente.ContaBancaria.DigitoConta;
}

// Agency (4), CodigoCedente (8) and eight more positions from either account branch make 20, which
// land at 27-46 of the header and 18-37 of the detail. Both branches must keep the same width, or
// every later field shifts.
QByteArray codigoTransmissao(const TcbCedente& cedente)
{
    const QString conta = contaComDigito(cedente);
    RegistroCnab400 codigo;
    codigo.R(cedente.ContaBancaria.CodigoAgencia, 4).R(cedente.CodigoCedente, 8);
    if (conta.size() > 7)
        codigo.fixo("0").L(conta, 7);
    else
        codigo.R(conta, 7).R(cedente.ContaBancaria.DigitoConta, 1);
    return codigo.bytes();
}

QByteArray detalhe(const TcbTitulo& t, const QByteArray& transmissao, int sequencia)
{
    if (t.NossoNumero.size() > LarguraNossoNumero)
        RecusarTitulo(u8("Nosso número com mais de %1 dígitos").arg(LarguraNossoNumero), t);
    // Due on the 10th with protest on the 15th gives 5: "06" follows the document block and
    // DiasProtesto(5) fills positions 392-393. Zero or less counts as no protest and writes "00"
    // in both places.
    const int protesto = DiaSerial(t.DataProtesto) - DiaSerial(t.DataVencimento);
    const bool protestar = protesto > 0;
    const QString conta = contaComDigito(t.Cedente);

    RegistroCnab400 r;
    r.fixo("1")
        .fixo(CodigoInscricao(t.Cedente.TipoInscricao))
        .R(t.Cedente.NumeroCPFCGC, 14, ' ')
        .fixo(transmissao)
        .L(t.SeuNumero, 25)
        .L(t.NossoNumero, LarguraNossoNumero)
        .fixo(t.DigitoNossoNumero().toLatin1())
        .fixo("000000")
        .brancos(1)
        .fixo("4")
        .valor(t.ValorOutrasDespesas, 4, u8("Percentual de multa"), t)
        .fixo("00")
        .zeros(13)
        .brancos(4)
        .fixo("000000")
        .fixo("5")
        .documento(t, CodigoOcorrencia(t, ocorrencias), CodigoEspecie(t, especies))
        .fixo(protestar ? "06" : "00")
        .fixo("00")
        .jurosDescontos(t)
        .sacado(t.Sacado)
        .brancos(30);
    if (conta.size() <= 7)
        r.fixo(" I01");
    else
        r.fixo(" I").R(conta, 2, ' ');
    r.brancos(6).fixo(protestar ? DiasProtesto(protesto, t) : QByteArray("00")).brancos(1).sequencia(sequencia);
    return r.bytes();
}

} // namespace

std::optional<bool> TcbBanco033::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    QByteArray transmissao;
    LayoutRemessa layout;
    layout.codigoBanco = "033";
    layout.nomeBanco = QStringLiteral("SANTANDER");
    // The lambdas hold transmissao by reference, so the layout must not be used after this
    // function returns.
    layout.header = [&transmissao](const TcbCobranca&, const TcbTitulo& primeiro) {
        transmissao = codigoTransmissao(primeiro.Cedente);
        return RegistroCnab400()
            .fixo("01REMESSA01")
            .L(QStringLiteral("COBRANCA"), 15)
            .fixo(transmissao)
            .L(primeiro.Cedente.Nome, 30)
            .R(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3)
            .L(QStringLiteral("SANTANDER"), 15)
            .data(primeiro.DataProcessamento)
            .zeros(16)
            .brancos(275)
            .fixo("000000001")
            .bytes();
    };
    layout.detalhe = [&transmissao](const TcbTitulo& t, int sequencia) { return detalhe(t, transmissao, sequencia); };
    // Three titles pass 5 and 3: the first count includes the header and the trailer.
    layout.trailer = [](int titulos, qint64 total) { return TrailerSoma(titulos + 2, total, '0', titulos); };
    MontarRemessa(cobranca, linhas, layout);
    return true;
}

std::optional<QString> TcbBanco033::CalcularDigitoNossoNumero(const TcbTitulo& titulo) const
{
    // Leading zeros add nothing to the weighted sum, so the width matters only for numbers longer
    // than 7, of which wallet "101" keeps the last 7. "1234567" sums to 112, remainder 2, digit
    // "9".
    const int largura = titulo.Carteira == QLatin1String("101") ? 7 : 12;
    return CalcularModulo11(FormatarCampo(titulo.NossoNumero, largura, false, QLatin1Char('0')), 9, false);
}

} // namespace nvx::cobranca
