/*
 * Builds the 400-position remittance records of bank 353, with header, detail and trailer
 * functions that GerarRemessa passes to MontarRemessa. The header takes the beneficiary and the
 * processing date from the first title and the file number from the TcbCobranca; each detail
 * describes its own title. Occurrence and document kind are translated through the two tables
 * before the document block is written.
 */
#include "boleto/legacy/banks/tcbbanco353.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

const CodigoBanco ocorrencias[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},  {toRemessaAlterarNumeroControle, "07"},
    {toRemessaProtestar, "09"},
};

// These codes belong to this bank alone: edDuplicataServico is "06" here, but "08" for bank 341
// and "11" for bank 409, so the tables can't be shared.
const CodigoBanco especies[] = {
    {edDuplicataMercantil, "01"}, {edNotaPromissoria, "02"},  {edApoliceSeguro, "03"},
    {edRecibo, "05"},             {edDuplicataServico, "06"},
};

// Agency, its digit, account, its digit and the beneficiary's code: the same
// 20 positions in the header and in every detail record.
RegistroCnab400& contaCedente(RegistroCnab400& r, const TcbCedente& cedente)
{
    const TcbContaBancaria& conta = cedente.ContaBancaria;
    return r.R(conta.CodigoAgencia, 3)
        .R(conta.DigitoAgencia, 1)
        .R(conta.NumeroConta, 7)
        .L(conta.DigitoConta, 1)
        .L(cedente.CodigoCedente, 8);
}

QByteArray detalhe(const TcbTitulo& t, int sequencia)
{
    RegistroCnab400 r;
    // The order of the calls is the layout, since no call names a position. The fields before
    // documento add up to 108, which starts the document block at 109. A nosso número "1234" is
    // written as "12340000", so it can't be read back as a right-aligned number.
    r.fixo("1").fixo(CodigoInscricao(t.Cedente.TipoInscricao)).R(t.Cedente.NumeroCPFCGC, 14);
    contaCedente(r, t.Cedente)
        .L(t.SeuNumero, 25)
        .L(t.NossoNumero, 8, '0') // zeros on the right, as the bank's historical layout has it
        .zeros(6)
        .brancos(1)
        .fixo("0")
        .fixo("0000")
        .fixo("00")
        .zeros(13)
        .brancos(4)
        .zeros(6)
        .L(t.Carteira, 1)
        .documento(t, CodigoOcorrencia(t, ocorrencias), CodigoEspecie(t, especies))
        .fixo("00")
        .fixo("00")
        .jurosDescontos(t)
        .sacado(t.Sacado)
        .brancos(40)
        .fixo("00")
        .brancos(1)
        .sequencia(sequencia);
    return r.bytes();
}

} // namespace

std::optional<bool> TcbBanco353::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    LayoutRemessa layout;
    layout.codigoBanco = "353";
    layout.nomeBanco = QStringLiteral("Banco Santander");
    layout.header = [](const TcbCobranca& c, const TcbTitulo& primeiro) {
        RegistroCnab400 r;
        r.fixo("01REMESSA01").L(QStringLiteral("COBRANCA"), 15);
        contaCedente(r, primeiro.Cedente)
            .L(primeiro.Cedente.Nome, 30)
            .R(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3)
            .L(QStringLiteral("SANTANDER"), 15)
            .data(primeiro.DataProcessamento)
            .zeros(16)
            .brancos(275)
            .R(c.NumeroArquivo, 3)
            .fixo("000001");
        return r.bytes();
    };
    layout.detalhe = detalhe;
    // Both counts are the bare number of titles, 3 and 3 for three titles, where bank 033 passes 5
    // and 3.
    layout.trailer = [](int titulos, qint64 total) { return TrailerSoma(titulos, total, '0', titulos); };
    MontarRemessa(cobranca, linhas, layout);
    return true;
}

} // namespace nvx::cobranca
