// The bank rules: due-date factor, barcode frame, general digit, typeable line and
// each bank's digits, free fields and printed fields; every code is also checked
// by the independent structural check of boletoteste.
#include "boleto/component/tests/boletoteste.h"

#include "boleto/component/tnvbancoclass.h"
#include "boleto/component/tnvcaixaeconomica.h"
#include "boleto/component/tnvcedente.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

using namespace nvx::boleto;
using boletoteste::CodigoValido;
using boletoteste::Mensagem;
using boletoteste::PreparaBoleto;
using nvx::u8;

namespace {

// Rules with a free field of 25 zeros, to see the base frame alone.
class BancoZeros : public TNvBancoClass {
public:
    // The number becomes the first three digits of the barcode, so the expected codes below start
    // with 341.
    explicit BancoZeros(TNvBanco& b) : TNvBancoClass(b) { Numero = 341; }
    QString MontarCampoLivre(const TNvTitulo&) override { return QString(25, QLatin1Char('0')); }
};

// The factor counts days from 7 October 1997. A null date, that day and earlier dates give 0000.
// After 9999 it goes back to 1000, not to 0000, so it repeats after 9000 days: 1 March 2025 is 7
// days after the restart and gives 1007.
TEST(BancoBase, FatorDeVencimento)
{
    TNvBoleto b;
    TNvBancoClass& r = b.Banco().BancoClass();
    const struct {
        QDate data;
        const char* fator;
    } casos[] = {
        {QDate(), "0000"},           {QDate(1997, 10, 7), "0000"}, {QDate(1990, 1, 1), "0000"},
        {QDate(1997, 10, 8), "0001"}, {QDate(2000, 7, 2), "0999"},  {QDate(2000, 7, 3), "1000"},
        {QDate(2025, 2, 21), "9999"}, {QDate(2025, 2, 22), "1000"}, {QDate(2025, 3, 1), "1007"},
        {QDate(2026, 6, 30), "1493"}, {QDate(2049, 10, 13), "9999"}, {QDate(2049, 10, 14), "1000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(r.MontarFatorVencimento(c.data), QString::fromLatin1(c.fator)) << c.data.toString().toStdString();
}

// The barcode reads 341, currency 9, general digit 2, factor 1000, value 0000015000 and 25 zeros.
// The weighted sum of the other 43 digits is 152, which leaves 9 modulo 11, and 11 - 9 = 2. In the
// line, 341900000 sums to 21 modulo 10 style, so its field digit is 9.
TEST(BancoBase, ExemploDoBanco341)
{
    TNvBoleto b;
    BancoZeros r(b.Banco());
    TNvTitulo& t = b.CriarTituloNaLista();
    t.setValorDocumento(nvx::Currency::fromUnits(150));
    t.setVencimento(QDate(2025, 2, 22));
    const QString barras = r.MontarCodigoBarras(t);
    EXPECT_EQ(barras, QStringLiteral("34192100000000150000000000000000000000000000"));
    const QString linha = r.MontarLinhaDigitavel(barras, t);
    EXPECT_EQ(linha, QStringLiteral("34190.00009 00000.000000 00000.000000 2 10000000015000"));
    EXPECT_TRUE(CodigoValido(barras, linha));
}

TEST(BancoBase, DigitoGeralNuncaZero)
{
    TNvBoleto b;
    TNvBancoClass& r = b.Banco().BancoClass();
    // Only the last digit counts (weight 2): 0 gives remainder 0, 6 remainder 1,
    // 5 remainder 10, 1 remainder 2.
    const struct {
        char ultimo;
        const char* digito;
    } casos[] = {{'0', "1"}, {'6', "1"}, {'5', "1"}, {'1', "9"}};
    // 42 zeros and the last digit make 43, the barcode's length without its general digit.
    for (const auto& c : casos)
        EXPECT_EQ(r.CalcularDigitoGeral(QString(42, QLatin1Char('0')) + QLatin1Char(c.ultimo)),
                  QString::fromLatin1(c.digito))
            << c.ultimo;
}

TEST(BancoBase, ValorForaDoCampoRecusado)
{
    TNvBoleto b;
    BancoZeros r(b.Banco());
    TNvTitulo& t = b.CriarTituloNaLista();
    t.NumeroDocumento = QStringLiteral("NF123");
    // Raw currency units are ten-thousandths, so this is 9999999999 centavos, the largest value
    // that fills the ten-digit field.
    t.setValorDocumento(nvx::Currency::fromRaw(999999999900LL));   // 99.999.999,99
    EXPECT_EQ(r.MontarCodigoBarras(t).mid(9, 10), QStringLiteral("9999999999"));
    // One centavo more needs eleven digits, which would push the free field out of place; it must
    // be refused with the document named.
    t.setValorDocumento(nvx::Currency::fromUnits(100000000));
    EXPECT_EQ(Mensagem([&] { r.MontarCodigoBarras(t); }),
              u8("Documento NF123: valor 100.000.000,00 fora do limite do boleto (de 0,00 a 99.999.999,99)"));
    // A negative value has no form in the field. If nothing were raised, Mensagem would return
    // "(nenhuma)" and the search would give -1.
    t.setValorDocumento(nvx::Currency::fromUnits(-1));
    EXPECT_NE(Mensagem([&] { r.MontarCodigoBarras(t); }).indexOf(u8("fora do limite")), -1);
}

TEST(BancoBase, PesosDecrescentesVoltamAoInicial)
{
    TNvCalcDigito m;
    m.MultiplicadorInicial = 4;
    m.MultiplicadorFinal = 2;
    m.Documento = QStringLiteral("1111");   // weights 4, 3, 2, 4 from the right
    m.Calcular();
    EXPECT_EQ(m.SomaDigitos, 13);
    // From here the digits of each product are added instead of the product itself.
    m.FormulaDigito = TNvCalcDigito::TNvFormulaDigito::frModulo10;
    m.MultiplicadorInicial = 1;
    m.MultiplicadorFinal = 2;
    // The initial and final weights only set the range 1 to 2; the current weight makes the
    // rightmost digit start at 2.
    m.MultiplicadorAtual = 2;
    m.Documento = QStringLiteral("55");   // 5*2 = 10 counts 1, plus 5
    m.Calcular();
    EXPECT_EQ(m.SomaDigitos, 6);
    EXPECT_EQ(m.DigitoFinal, 4);
    // The settings are not repeated, so this also proves that a second calculation starts at
    // weight 2 again: starting at 1 would give 1 + 9 = 10 and the digit 0 instead of 9.
    m.Documento = QStringLiteral("91");   // 1*2 + 9 = 11
    m.Calcular();
    EXPECT_EQ(m.DigitoFinal, 9);
    m.Documento = QStringLiteral("0");      // a multiple of 10 gives 0
    m.Calcular();
    EXPECT_EQ(m.DigitoFinal, 0);
}

// One title of a bank with the given wallet and nosso número, due 30/06/2026 for 1.234,56.
struct Caso {
    TNvBoleto boleto;
    // Points to the title created in this object's own boleto, so it must not be used after the
    // Caso is gone.
    TNvTitulo* titulo = nullptr;

    // The callback is a plain function pointer, so the lambdas passed here cannot capture
    // anything.
    Caso(TNvTipoCobranca banco, const QString& carteira, const QString& nossoNumero,
         void (*cedente)(TNvCedente&) = nullptr)
    {
        PreparaBoleto(boleto, banco);
        // The beneficiary is completed before the title exists, because Banco do Brasil refuses a
        // nosso número while the agreement is blank. For the same reason the wallet is set before
        // the number below.
        if (cedente)
            cedente(boleto.Cedente());
        titulo = &boleto.CriarTituloNaLista();
        titulo->setCarteira(carteira);
        titulo->setNossoNumero(nossoNumero);
        titulo->setVencimento(QDate(2026, 6, 30));
        titulo->setValorDocumento(nvx::Currency::fromRaw(12345600));
    }
    TNvBancoClass& regras() { return boleto.Banco().BancoClass(); }
    QString digito() { return regras().CalcularDigitoVerificador(*titulo); }
    QString nossoNumero() { return boleto.Banco().MontarCampoNossoNumero(*titulo); }
    QString codigoCedente() { return boleto.Banco().MontarCampoCodigoCedente(*titulo); }
    // The barcode, checked in its frame and structure, and its free field.
    QString campoLivre()
    {
        // The checks here do not stop the caller: after a failure the free field is still returned
        // and compared.
        const QString barras = boleto.Banco().MontarCodigoBarras(*titulo);
        EXPECT_TRUE(CodigoValido(barras, boleto.Banco().MontarLinhaDigitavel(barras, *titulo)));
        // Factor 1493, which is 493 days after 22 February 2025, then 123456 centavos in ten
        // digits.
        EXPECT_EQ(barras.mid(5, 14), QStringLiteral("14930000123456"));
        // The bank number is padded to three digits, so Banco do Brasil's 1 must appear as 001.
        const QString banco = QStringLiteral("%1").arg(boleto.Banco().Numero(), 3, 10, QLatin1Char('0'));
        EXPECT_EQ(barras.left(4), banco + QLatin1Char('9'));
        return barras.mid(19);
    }
};

TEST(Bancos, Bradesco)
{
    Caso c(TNvTipoCobranca::cobBradesco, QStringLiteral("19"), QStringLiteral("2"));
    // Weights 2 to 7 from the right over wallet 19 and the 11-digit number give 4 + 63 + 2 = 69,
    // which leaves 3, and 11 - 3 = 8.
    EXPECT_EQ(c.digito(), QStringLiteral("8"));
    EXPECT_EQ(c.nossoNumero(), QStringLiteral("19/00000000002-8"));
    // Agency 1234, wallet 19, number in 11 digits, account in 7 and a closing 0.
    EXPECT_EQ(c.campoLivre(), QStringLiteral("1234190000000000200123450"));
    EXPECT_EQ(c.codigoCedente(), QStringLiteral("1234-5/0012345-6"));
    EXPECT_EQ(c.boleto.Banco().MontarCampoCarteira(*c.titulo), QStringLiteral("19"));

    Caso p(TNvTipoCobranca::cobBradesco, QStringLiteral("9"), QStringLiteral("2"));
    // Wallet 9 is padded to 09. The sum is 4 + 63 = 67, which leaves 1; 11 - 1 = 10 has no single
    // digit and is printed as P.
    EXPECT_EQ(p.nossoNumero(), QStringLiteral("09/00000000002-P"));
    // Called for the checks it makes inside; the returned field is not compared.
    p.campoLivre();
    Caso zero(TNvTipoCobranca::cobBradesco, QStringLiteral("09"), QStringLiteral("7"));
    // With number 7 the sum is 14 + 63 = 77, a multiple of 11, and the digit is 0 rather than P.
    EXPECT_EQ(zero.digito(), QStringLiteral("0"));
}

TEST(Bancos, BancoDoBrasil)
{
    auto convenio4 = [](TNvCedente& c) { c.Convenio = QStringLiteral("1234"); };
    Caso c(TNvTipoCobranca::cobBancoDoBrasil, QStringLiteral("18"), QStringLiteral("123"), convenio4);
    EXPECT_EQ(c.titulo->NossoNumero(), QStringLiteral("0000123"));
    // Weights 9 down to 2 from the right, repeated, give a sum of 108 over agreement and number;
    // its remainder 9 is the digit itself, not subtracted from 11.
    EXPECT_EQ(c.nossoNumero(), QStringLiteral("12340000123-9"));
    // Agreement 1234, number 0000123, agency 1234, account 00012345 and wallet 18.
    EXPECT_EQ(c.campoLivre(), QStringLiteral("1234000012312340001234518"));
    EXPECT_EQ(c.codigoCedente(), QStringLiteral("1234-5/12345-6"));
    // The account reads back in 12 digits, while the printed field above drops the zeros and the
    // free field uses 8.
    EXPECT_EQ(c.boleto.Cedente().Conta(), QStringLiteral("000000012345"));

    Caso x(TNvTipoCobranca::cobBancoDoBrasil, QStringLiteral("18"), QStringLiteral("2"), convenio4);
    // The sum for number 2 is 76, which leaves 10, written as X.
    EXPECT_EQ(x.digito(), QStringLiteral("X"));
    x.boleto.Cedente().Modalidade = QStringLiteral("019");
    EXPECT_EQ(x.boleto.Banco().MontarCampoCarteira(*x.titulo), QStringLiteral("18/019"));

    Caso sete(TNvTipoCobranca::cobBancoDoBrasil, QStringLiteral("17"), QStringLiteral("123"),
              [](TNvCedente& c) { c.Convenio = QStringLiteral("1234567"); });
    // With a seven-digit agreement the number takes ten digits after it and is printed without a
    // check digit.
    EXPECT_EQ(sete.nossoNumero(), QStringLiteral("12345670000000123"));
    // Six zeros, the agreement, the ten-digit number and the wallet.
    EXPECT_EQ(sete.campoLivre(), QStringLiteral("0000001234567000000012317"));

    // A six-digit agreement with a number of more than ten digits uses the 17-digit form: the free
    // field then ends in 21 and carries neither agency, account nor wallet.
    Caso seis(TNvTipoCobranca::cobBancoDoBrasil, QStringLiteral("18"), QStringLiteral("12345678901"),
              [](TNvCedente& c) { c.Convenio = QStringLiteral("123456"); });
    EXPECT_EQ(seis.titulo->NossoNumero(), QStringLiteral("00000012345678901"));
    EXPECT_EQ(seis.nossoNumero(), QStringLiteral("00000012345678901"));
    EXPECT_EQ(seis.campoLivre(), QStringLiteral("1234560000001234567890121"));

    Caso oito(TNvTipoCobranca::cobBancoDoBrasil, QStringLiteral("17"), QStringLiteral("123"),
              [](TNvCedente& c) { c.Convenio = QStringLiteral("12345678"); });
    // The constructor has already set the number outside Mensagem, so the long agreement must be
    // accepted there and refused only when the barcode is built.
    EXPECT_EQ(Mensagem([&] { oito.boleto.Banco().MontarCodigoBarras(*oito.titulo); }),
              u8("Banco do Brasil: convênio com mais de 7 dígitos não suportado"));
}

TEST(Bancos, BancoDoBrasilExigeConvenioECarteira)
{
    TNvBoleto b;
    PreparaBoleto(b, TNvTipoCobranca::cobBancoDoBrasil);
    TNvTitulo& t = b.CriarTituloNaLista();
    // Agreement and wallet are both blank here, and the agreement is the one reported; the wallet
    // is reported once the agreement is filled in.
    EXPECT_EQ(Mensagem([&] { t.setNossoNumero(QStringLiteral("1")); }),
              u8("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    b.Cedente().Convenio = QStringLiteral("1234");
    EXPECT_EQ(Mensagem([&] { t.setNossoNumero(QStringLiteral("1")); }),
              u8("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
}

TEST(Bancos, Itau)
{
    // Agency 0057 and account 12345: the bank's account digit is 7.
    auto agencia57 = [](TNvCedente& c) {
        c.setAgencia(QStringLiteral("57"));
        c.ContaDigito = QStringLiteral("7");
    };
    // For wallet 112 the digit covers wallet and number alone: 11212345678 sums to 45, which gives
    // 5.
    Caso listada(TNvTipoCobranca::cobItau, QStringLiteral("112"), QStringLiteral("12345678"), agencia57);
    EXPECT_EQ(listada.nossoNumero(), QStringLiteral("112/12345678-5"));
    EXPECT_EQ(listada.campoLivre(), QStringLiteral("1121234567850057123457000"));
    EXPECT_EQ(listada.codigoCedente(), QStringLiteral("0057/12345-7"));
    // A blank account digit is not an error: the bank's own digit 7 is printed. A wrong one is
    // refused, by the printed field and by the barcode alike.
    listada.boleto.Cedente().ContaDigito.clear();
    EXPECT_EQ(listada.codigoCedente(), QStringLiteral("0057/12345-7"));
    listada.boleto.Cedente().ContaDigito = QStringLiteral("6");
    const QString recusa = u8("O dígito da conta informado (6) não confere com o da agência 0057 e conta 12345, que é 7");
    EXPECT_EQ(Mensagem([&] { listada.codigoCedente(); }), recusa);
    EXPECT_EQ(Mensagem([&] { listada.boleto.Banco().MontarCodigoBarras(*listada.titulo); }), recusa);
    // The account digit is still the wrong 6, so this also fixes the order of the checks: the
    // letter in the account is reported first.
    listada.boleto.Cedente().setConta(QStringLiteral("12A45"));
    EXPECT_EQ(Mensagem([&] { listada.boleto.Banco().MontarCodigoBarras(*listada.titulo); }),
              u8("Conta deve conter apenas dígitos (informado: 12A45)"));

    Caso outra(TNvTipoCobranca::cobItau, QStringLiteral("109"), QStringLiteral("12345678"), agencia57);
    // For wallet 109 agency and account enter the digit too: 0057, 12345, 109 and 12345678 sum to
    // 80, which gives 0.
    EXPECT_EQ(outra.digito(), QStringLiteral("0"));
    EXPECT_EQ(outra.campoLivre(), QStringLiteral("1091234567800057123457000"));
}

TEST(Bancos, CaixaEconomica)
{
    auto codigo = [](TNvCedente& c) { c.CodigoCedente = QStringLiteral("123456"); };
    Caso c(TNvTipoCobranca::cobCaixaEconomica, QStringLiteral("RG"), QStringLiteral("123"), codigo);
    auto& caixa = static_cast<TNvCaixaEconomica&>(c.regras());
    EXPECT_EQ(caixa.ComporNossoNumero(*c.titulo), QStringLiteral("14000000000000123"));
    // The digit covers the 17 digits with their 14 prefix: the sum 54 leaves 10, and 11 - 10 = 1.
    EXPECT_EQ(c.digito(), QStringLiteral("1"));
    EXPECT_EQ(caixa.CalcularDVCedente(), QStringLiteral("0"));
    EXPECT_EQ(c.nossoNumero(), QStringLiteral("14000000000000123-1"));
    // The 15 digits after the prefix are cut 3, 3 and 9, with the prefix digits 1 and 4 placed
    // between the pieces: 123456, 0, 000, 1, 000, 4, 000000123 and the final digit 0.
    EXPECT_EQ(c.campoLivre(), QStringLiteral("1234560000100040000001230"));
    EXPECT_EQ(c.codigoCedente(), QStringLiteral("1234/123456-0"));
    EXPECT_EQ(c.boleto.Cedente().Agencia(), QStringLiteral("01234"));

    // The sum 56 leaves 1, and 11 - 1 = 10 is written as 0.
    Caso resto10(TNvTipoCobranca::cobCaixaEconomica, QStringLiteral("RG"), QStringLiteral("9"), codigo);
    EXPECT_EQ(resto10.digito(), QStringLiteral("0"));
    Caso sr(TNvTipoCobranca::cobCaixaEconomica, QStringLiteral("SR"), QStringLiteral("9"), codigo);
    // The sending mode decides the second digit of the prefix: 1 here, where the RG title above
    // has 4. The first digit, 2, comes from SR.
    sr.titulo->CarteiraEnvio = TNvCarteiraEnvio::tceBanco;
    EXPECT_EQ(static_cast<TNvCaixaEconomica&>(sr.regras()).ComporNossoNumero(*sr.titulo),
              QStringLiteral("21000000000000009"));

    Caso cr(TNvTipoCobranca::cobCaixaEconomica, QStringLiteral("CR"), QStringLiteral("9"), codigo);
    EXPECT_EQ(Mensagem([&] { cr.boleto.Banco().MontarCodigoBarras(*cr.titulo); }),
              u8("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
}

TEST(Bancos, Santander)
{
    auto codigo = [](TNvCedente& c) {
        c.CodigoCedente = QStringLiteral("1234567");
        c.Modalidade = QStringLiteral("101");
    };
    Caso c(TNvTipoCobranca::cobSantander, QStringLiteral("5"), QStringLiteral("123"), codigo);
    EXPECT_EQ(c.titulo->Carteira(), QStringLiteral("005"));
    EXPECT_EQ(c.nossoNumero(), QStringLiteral("000000000123 6"));
    // Composing the printed number has replaced the title's wallet by the beneficiary's modality,
    // so the order of these three checks matters.
    EXPECT_EQ(c.titulo->Carteira(), QStringLiteral("101"));
    // A fixed 9, the code, the 12-digit number, its digit 6, a 0 and the modality 101.
    EXPECT_EQ(c.campoLivre(), QStringLiteral("9123456700000000012360101"));
    EXPECT_EQ(c.codigoCedente(), QStringLiteral("1234-5/1234567"));
}

TEST(Bancos, Sicoob)
{
    auto codigo = [](TNvCedente& c) {
        c.setAgencia(QStringLiteral("1"));
        c.CodigoCedente = QStringLiteral("123");
        c.Modalidade = QStringLiteral("01");
    };
    Caso c(TNvTipoCobranca::cobBancoob, QStringLiteral("1"), QStringLiteral("21"), codigo);
    // Weights 3, 1, 9, 7 from the left over 0001, 0000000123 and 0000021 sum to 40, which leaves
    // 7, and 11 - 7 = 4.
    EXPECT_EQ(c.digito(), QStringLiteral("4"));
    EXPECT_EQ(c.nossoNumero(), QStringLiteral("0000021-4"));
    EXPECT_EQ(c.campoLivre(), QStringLiteral("1000101000012300000214001"));
    // The last digit of the code is printed as its check digit: 123 becomes 12-3.
    EXPECT_EQ(c.codigoCedente(), QStringLiteral("0001/12-3"));
    c.titulo->setTotalParcelas(12);
    c.titulo->setParcela(12);
    // The instalment fills the last three digits, 001 while none is set.
    EXPECT_TRUE(c.campoLivre().endsWith(QStringLiteral("012")));

    Caso dois(TNvTipoCobranca::cobBancoob, QStringLiteral("2"), QStringLiteral("21"), codigo);
    EXPECT_EQ(Mensagem([&] { dois.boleto.Banco().MontarCodigoBarras(*dois.titulo); }),
              u8("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));
    // The wallet is still the refused 2, so the letter in the code must be reported before the
    // wallet.
    dois.boleto.Cedente().CodigoCedente = QStringLiteral("12A");
    EXPECT_EQ(Mensagem([&] { dois.boleto.Banco().MontarCodigoBarras(*dois.titulo); }),
              u8("'A' não é um número inteiro válido"));
}

} // namespace
