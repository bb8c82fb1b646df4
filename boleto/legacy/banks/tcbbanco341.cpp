/*
 * Builds the 400-position remittance records of bank 341 from a header, a detail and a trailer
 * function that GerarRemessa hands to MontarRemessa. The header takes its account data from the
 * first title, each detail from its own title, and both write it through the same helper. Unlike
 * the occurrence, a document kind without an entry in the table has a fallback code, so the kind
 * alone does not stop a title here.
 */
#include "boleto/legacy/banks/tcbbanco341.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

const CodigoBanco ocorrencias[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},  {toRemessaProtestar, "09"},
    {toRemessaCancelarInstrucaoProtesto, "18"}, {toRemessaDispensarJuros, "47"},
};

// Any other kind of document is "99".
const CodigoBanco especies[] = {
    {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"},
    {edNotaPromissoria, "02"},    {edNotaPromissoriaRural, "02"},
    {edNotaSeguro, "03"},         {edMensalidadeEscolar, "04"},
    {edRecibo, "05"},             {edContrato, "06"},
    {edCosseguros, "07"},         {edDuplicataServico, "08"},
    {edDuplicataServicoIndicacao, "08"}, {edLetraCambio, "09"},
    {edNotaDebito, "13"},
};

// Agency, "00", account and its digit.
RegistroCnab400& conta(RegistroCnab400& r, const TcbContaBancaria& c)
{
    // The widths add up to 20, placed at positions 27-46 of the header and 18-37 of the detail.
    // The helper appends to the caller's record and returns it for chaining; as it takes a
    // non-const reference, callers need a named record, not a temporary.
    return r.R(c.CodigoAgencia, 4).fixo("00").R(c.NumeroConta, 5).L(c.DigitoConta, 1).brancos(8);
}

QByteArray detalhe(const TcbTitulo& t, int sequencia)
{
    RegistroCnab400 r;
    // The fields before documento add up to 108 positions, so the document block starts at 109; a
    // width changed here must be made up before it.
    r.fixo("1").fixo(CodigoInscricao(t.Cedente.TipoInscricao)).R(t.Cedente.NumeroCPFCGC, 14);
    conta(r, t.Cedente.ContaBancaria)
        .L(t.SeuNumero, 25)
        .R(t.NossoNumero, 8)
        .zeros(13)
        .R(t.Carteira, 3)
        .brancos(21)
        .fixo("I")
        .documento(t, CodigoOcorrencia(t, ocorrencias), ProcurarCodigo(t.EspecieDocumento, especies).value_or("99"))
        .fixo("00")
        .fixo("00")
        .jurosDescontos(t)
        .sacado(t.Sacado, 30, ' ')
        .brancos(34)
        .fixo("000000")
        .fixo("00")
        .brancos(1)
        .sequencia(sequencia);
    return r.bytes();
}

} // namespace

std::optional<bool> TcbBanco341::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    LayoutRemessa layout;
    layout.codigoBanco = "341";
    layout.nomeBanco = *GetNomeBanco();
    // The bank name in the header comes from the account's bank, while GetNomeBanco only feeds
    // layout.nomeBanco. No file number is written in this header.
    layout.header = [](const TcbCobranca& c, const TcbTitulo& primeiro) {
        RegistroCnab400 r;
        r.fixo("01REMESSA01").L(QStringLiteral("COBRANCA"), 15);
        conta(r, primeiro.Cedente.ContaBancaria)
            .L(primeiro.Cedente.Nome, 30)
            .R(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3)
            .L(primeiro.Cedente.ContaBancaria.Banco.Nome(), 15)
            .data(c.DataArquivo.date())
            .brancos(294)
            .fixo("000001");
        return r.bytes();
    };
    layout.detalhe = detalhe;
    layout.trailer = [](int titulos, qint64) { return TrailerBrancos(titulos); };
    MontarRemessa(cobranca, linhas, layout);
    return true;
}

std::optional<QString> TcbBanco341::GetNomeBanco() const
{
    return nvx::u8("Banco Itaú S.A.");
}

} // namespace nvx::cobranca
