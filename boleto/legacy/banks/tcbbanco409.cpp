/*
 * Builds the 400-position remittance records of bank 409 from header, detail and trailer functions
 * that GerarRemessa hands to MontarRemessa. The header takes the account and processing date from
 * the first title, each detail those of its own title. The trailer is written here instead of by a
 * shared helper, because it carries the file number.
 */
#include "boleto/legacy/banks/tcbbanco409.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

const CodigoBanco ocorrencias[] = {
    {toRemessaRegistrar, "01"},         {toRemessaBaixar, "02"},    {toRemessaConcederAbatimento, "04"},
    {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
};

// A kind is looked up as it stands: "99" belongs to edOutros and is not a fallback for kinds that
// have no entry.
const CodigoBanco especies[] = {
    {edDuplicataMercantil, "01"}, {edNotaPromissoria, "02"},   {edRecibo, "05"},
    {edLetraCambio, "10"},        {edDuplicataServico, "11"}, {edOutros, "99"},
};

QByteArray detalhe(const TcbTitulo& t, int sequencia)
{
    // An account "123" becomes "123000" in this record but "000123" in the header. The agency
    // differs too: three positions plus its digit here, four positions without the digit in the
    // header.
    const TcbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The historical layout: account and nosso número left aligned with zeros
    // on the right here, while the header right-aligns the account.
    return RegistroCnab400()
        .fixo("1")
        .fixo(CodigoInscricao(t.Cedente.TipoInscricao))
        .R(t.Cedente.NumeroCPFCGC, 14)
        .R(conta.CodigoAgencia, 3)
        .R(conta.DigitoAgencia, 1)
        .L(conta.NumeroConta, 6, '0')
        .L(conta.DigitoConta, 1)
        .zeros(9)
        .L(t.SeuNumero, 25)
        .L(t.NossoNumero, 11, '0')
        .R(TextoInstrucoes(t), 30, ' ')
        .fixo("R$14")
        .L(t.Carteira, 1)
        .documento(t, CodigoOcorrencia(t, ocorrencias), CodigoEspecie(t, especies))
        .fixo("01")
        .fixo("00")
        .jurosDescontos(t)
        .sacado(t.Sacado, 30, '0')
        .brancos(30)
        .zeros(10)
        .brancos(2)
        .fixo("0")
        .sequencia(sequencia)
        .bytes();
}

} // namespace

std::optional<bool> TcbBanco409::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    LayoutRemessa layout;
    layout.codigoBanco = "409";
    layout.nomeBanco = QStringLiteral("UNIBANCO");
    layout.header = [](const TcbCobranca&, const TcbTitulo& primeiro) {
        const TcbContaBancaria& conta = primeiro.Cedente.ContaBancaria;
        return RegistroCnab400()
            .fixo("01REMESSA01")
            .L(QStringLiteral("COBRANCA"), 8)
            .brancos(7)
            .R(conta.CodigoAgencia, 4)
            .R(conta.NumeroConta, 6)
            .L(conta.DigitoConta, 1)
            .zeros(9)
            .L(primeiro.Cedente.Nome, 30)
            .R(conta.Banco.Codigo(), 3)
            .L(QStringLiteral("UNIBANCO"), 8)
            .brancos(7)
            .data(primeiro.DataProcessamento)
            .fixo("01600")
            .fixo("BPI")
            .zeros(286)
            .fixo("000001")
            .bytes();
    };
    layout.detalhe = detalhe;
    // The number is copied because the trailer function receives only the title count and the
    // total.
    const int numeroArquivo = cobranca.NumeroArquivo;
    layout.trailer = [numeroArquivo](int titulos, qint64) {
        // The header is record 1 and the titles follow from 2, so the trailer of a file with three
        // titles is number 5. The widths 1, 390, 3 and 6 make 400.
        return RegistroCnab400().fixo("9").zeros(390).R(numeroArquivo, 3).sequencia(titulos + 2).bytes();
    };
    MontarRemessa(cobranca, linhas, layout);
    return true;
}

} // namespace nvx::cobranca
