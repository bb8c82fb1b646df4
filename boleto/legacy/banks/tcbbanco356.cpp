/*
 * Builds the 400-position remittance records of bank 356 from header, detail and trailer functions
 * that GerarRemessa hands to MontarRemessa. There are no code tables: the operation and kind
 * stored in a title have no effect on its record. The detail writes the document and interest
 * fields itself and leaves only the payer block to the shared sacado.
 */
#include "boleto/legacy/banks/tcbbanco356.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

// Two digits of days from the due date to the protest date; "99" when the
// protest date is not after the due date (no protest date included).
QByteArray protesto(const TcbTitulo& t)
{
    // A protest date before the due date is not refused, as bank 237 does, but ends as "99" like a
    // missing one. DiasProtesto therefore receives positive days only.
    const int dias = DiaSerial(t.DataProtesto) - DiaSerial(t.DataVencimento);
    return dias <= 0 ? QByteArray("99") : DiasProtesto(dias, t);
}

// "0", agency, "0", account and its digit.
RegistroCnab400& conta(RegistroCnab400& r, const TcbContaBancaria& c)
{
    return r.fixo("0").R(c.CodigoAgencia, 4).fixo("0").R(c.NumeroConta, 6).L(c.DigitoConta, 1).brancos(7);
}

// Every title goes as a registration ("01") of kind "01" without acceptance.
QByteArray detalhe(const TcbTitulo& t, int sequencia)
{
    RegistroCnab400 r;
    // SeuNumero is written twice, in 25 positions at 38-62 and in 10 at 111-120. The "0" that
    // closes "  0" and the 12 digits of interest after it together fill positions 161-173.
    r.fixo("1").fixo(CodigoInscricao(t.Cedente.TipoInscricao)).R(t.Cedente.NumeroCPFCGC, 14);
    conta(r, t.Cedente.ContaBancaria)
        .L(t.SeuNumero, 25)
        .fixo("00")
        .R(t.NossoNumero, 7)
        .fixo("0000")
        .valor(t.ValorOutrasDespesas, 13, u8("Valor de outras despesas"), t)
        .brancos(7)
        .fixo("000000000 ")
        .R(t.Carteira, 2)
        .fixo("1")
        .fixo("01")
        .L(t.SeuNumero, 10)
        .data(t.DataVencimento)
        .valor(t.ValorDocumento, 13, u8("Valor do documento"), t)
        .fixo("356")
        .R(t.Cedente.ContaBancaria.CodigoAgencia, 5)
        .fixo("01N")
        .data(t.DataDocumento)
        .fixo(protesto(t))
        .fixo("  0")
        .valor(t.ValorMoraJuros, 12, u8("Valor de juros de mora"), t)
        .zeros(45)
        .sacado(t.Sacado)
        .brancos(40)
        .fixo("007")
        .sequencia(sequencia);
    return r.bytes();
}

} // namespace

std::optional<bool> TcbBanco356::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    LayoutRemessa layout;
    layout.codigoBanco = "356";
    layout.nomeBanco = QStringLiteral("SANTANDER");
    // Bank code and name are literals here, so the bank stored in the account has no influence on
    // the header.
    layout.header = [](const TcbCobranca& c, const TcbTitulo& primeiro) {
        RegistroCnab400 r;
        r.fixo("01REMESSA01").L(QStringLiteral("COBRANCA"), 15);
        conta(r, primeiro.Cedente.ContaBancaria)
            .L(primeiro.Cedente.Nome, 30)
            .fixo("356")
            .L(QStringLiteral("SANTANDER"), 15)
            .data(c.DataArquivo.date())
            .fixo("01600BPI")
            .brancos(286)
            .fixo("000001");
        return r.bytes();
    };
    layout.detalhe = detalhe;
    // The fill passed to TrailerSoma is a blank, where banks 033 and 353 pass a zero.
    layout.trailer = [](int titulos, qint64 total) { return TrailerSoma(titulos, total, ' ', titulos); };
    MontarRemessa(cobranca, linhas, layout);
    return true;
}

} // namespace nvx::cobranca
