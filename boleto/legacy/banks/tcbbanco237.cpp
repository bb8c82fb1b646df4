/*
 * Builds the 400-position remittance records of bank 237 and computes its nosso-número digit,
 * which can be the letter "P". GerarRemessa first turns down the CNAB 240 layout, then passes
 * header, detail and trailer functions to MontarRemessa. The detail record spells out its
 * document, interest and payer fields one by one, with a fixed "01" at positions 109-110 whatever
 * operation the title asks for. A nosso número of eleven zeros is a special case in both the
 * detail record and the digit.
 */
#include "boleto/legacy/banks/tcbbanco237.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

const char* const NossoNumeroZerado = "00000000000";

// "06" and the days from the due date to the protest date, or "0000" without protest.
QByteArray protesto(const TcbTitulo& t)
{
    // A missing protest date has to be sorted out before the subtraction, or it would look like a
    // protest before the due date and be refused. A protest on the due date itself gives 0 days
    // and still goes out under "06".
    if (DiaSerial(t.DataProtesto) <= 0)
        return "0000";
    const int dias = DiaSerial(t.DataProtesto) - DiaSerial(t.DataVencimento);
    if (dias < 0)
        RecusarTitulo(u8("Data de protesto anterior ao vencimento"), t);
    return "06" + DiasProtesto(dias, t);
}

// Empty parts are joined as well, so a missing complement leaves two blanks in a row, which take
// up room in the 40-position field.
QString enderecoCompleto(const TcbEndereco& e)
{
    return QStringList{e.Rua, e.Numero, e.Complemento, e.Bairro, e.Cidade, e.Estado()}.join(QLatin1Char(' '));
}

QByteArray detalhe(const TcbTitulo& t, int sequencia)
{
    const TcbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The match is with exactly eleven zeros. A nosso número of "0" writes the same eleven zeros
    // but is marked "2N" and gets a computed digit, "3" for wallet "9".
    const bool zerado = t.NossoNumero == QLatin1String(NossoNumeroZerado);
    RegistroCnab400 r;
    r.fixo("1")
        .zeros(19)
        .fixo("0")
        .R(t.Carteira, 3)
        .R(conta.CodigoAgencia, 5)
        .R(conta.NumeroConta, 7)
        .L(conta.DigitoConta, 1)
        .L(t.SeuNumero, 25)
        .fixo("000");
    // Both branches fill positions 66-70, so the nosso número starts at 71 with or without a fine.
    if (t.ValorOutrasDespesas > nvx::Currency())
        r.fixo("2").valor(t.ValorOutrasDespesas, 4, u8("Percentual de multa"), t);
    else
        r.fixo("00000");
    r.R(t.NossoNumero, 11)
        .R(t.DigitoNossoNumero(), 1)
        .zeros(10)
        .fixo(zerado ? "1N" : "2N")
        .brancos(11)
        .fixo("2")
        .brancos(2)
        .fixo("01")
        .L(t.NumeroDocumento, 10)
        .data(t.DataVencimento)
        .valor(t.ValorDocumento, 13, u8("Valor do documento"), t)
        .fixo("000")
        .fixo("00000")
        .fixo("01")
        .fixo("N")
        .data(t.DataDocumento)
        .fixo(protesto(t))
        .valor(t.ValorMoraJuros, 13, u8("Valor de juros de mora"), t)
        .fixo("000000")
        .zeros(13)
        .zeros(13)
        .zeros(13)
        .fixo(CodigoInscricao(t.Sacado.TipoInscricao))
        .R(t.Sacado.NumeroCPFCGC, 14)
        .L(t.Sacado.Nome, 40)
        .L(enderecoCompleto(t.Sacado.Endereco), 40)
        .brancos(12)
        .L(t.Sacado.Endereco.CEP(), 8, '0')
        .L(TextoInstrucoes(t), 60)
        .sequencia(sequencia);
    return r.bytes();
}

} // namespace

std::optional<bool> TcbBanco237::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    if (cobranca.LayoutArquivo == laCNAB240)
        throw EcbCobranca(u8("A geração de arquivo de remessa para o %1 não está está disponível para o layout "
                             "laCNAB240")
                              .arg(*GetNomeBanco()));
    LayoutRemessa layout;
    layout.codigoBanco = "237";
    // The dereference relies on GetNomeBanco of this class returning a value in every case.
    layout.nomeBanco = *GetNomeBanco();
    layout.header = [](const TcbCobranca& c, const TcbTitulo& primeiro) {
        return RegistroCnab400()
            .fixo("01REMESSA01")
            .L(QStringLiteral("COBRANCA"), 15)
            .R(primeiro.Cedente.CodigoCedente, 20)
            .L(primeiro.Cedente.Nome, 30)
            .R(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3)
            .L(primeiro.Cedente.ContaBancaria.Banco.Nome(), 15)
            .data(c.DataArquivo.date())
            .brancos(8)
            .fixo("MX")
            .R(c.NumeroArquivo, 7)
            .brancos(277)
            .fixo("000001")
            .bytes();
    };
    layout.detalhe = detalhe;
    layout.trailer = [](int titulos, qint64) { return TrailerBrancos(titulos); };
    MontarRemessa(cobranca, linhas, layout);
    return true;
}

std::optional<QString> TcbBanco237::GetNomeBanco() const
{
    return QStringLiteral("BRADESCO");
}

std::optional<QString> TcbBanco237::CalcularDigitoNossoNumero(const TcbTitulo& titulo) const
{
    if (titulo.NossoNumero == QLatin1String(NossoNumeroZerado))
        return QStringLiteral("0");
    // Wallet and number form 13 digits; a three-digit wallet counts with its last two here, though
    // the record carries all three.
    const QString numero = FormatarCampo(titulo.Carteira, 2, false, QLatin1Char('0')) +
                           FormatarCampo(titulo.NossoNumero, 11, false, QLatin1Char('0'));
    // The raw remainder is needed because 0 and 1 get different results, which the finished
    // modulo-11 digit would merge into "0". With wallet "9", number 1 sums to 65, remainder 10,
    // digit "1"; number 2 sums to 67, remainder 1, digit "P". Remainders 2 to 10 give 9 down to 1,
    // a single character.
    const int resto = CalcularModulo11(numero, 7, true).toInt();
    if (resto == 0)
        return QStringLiteral("0");
    if (resto == 1)
        return QStringLiteral("P");
    return QString::number(11 - resto);
}

} // namespace nvx::cobranca
