// Titles of the six banks built over the edges of each field's length (one digit,
// the maximum, one more). An accepted title's barcode is checked against one rebuilt
// here from the typed values by the bank's published layout (bank, currency, general
// digit, due factor, value, free field and the line's field digits); a value too long
// for its field must be refused naming it, never cut.
#include "boleto/component/tests/boletoteste.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvcedente.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using namespace nvx::boleto;
using boletoteste::CodigoValido;
using boletoteste::Mensagem;
using nvx::u8;

namespace {

// What the user typed for the beneficiary and the title.
struct Dados {
    // The order matters: base() fills these by position. The texts stay as typed, without padding,
    // so that both the component and the check below do their own.
    QString agencia, conta, codigo, convenio, modalidade, carteira, nosso, parcela;
};

// Each set is accepted as it stands, so a refusal in the table comes from the fields a row
// changes. The default branch is Sicoob.
Dados base(TNvTipoCobranca banco)
{
    switch (banco) {
    case TNvTipoCobranca::cobBradesco:
        return {"284", "12345", {}, {}, {}, "9", "2", {}};
    case TNvTipoCobranca::cobBancoDoBrasil:
        return {"1234", "12345", {}, "1234", {}, "18", "123", {}};
    case TNvTipoCobranca::cobItau:
        return {"57", "12345", {}, {}, {}, "109", "12345678", {}};
    case TNvTipoCobranca::cobCaixaEconomica:
        return {"1234", "12345", "123456", {}, {}, "RG", "123", {}};
    case TNvTipoCobranca::cobSantander:
        return {"1234", "12345", "1234567", {}, "101", "101", "123", {}};
    default:
        return {"1", "12345", "123", {}, "01", "1", "21", {}};
    }
}

int digito(QChar c)
{
    return c.unicode() - u'0';
}

QString zeros(const QString& s, int n)
{
    // A text longer than n comes back whole. It would make the rebuilt field too long and fail the
    // comparison, instead of hiding a value the component had cut.
    return s.size() >= n ? s : QString(n - s.size(), QLatin1Char('0')) + s;
}

// Weights 2, 1 from the right, the digits of each product added; 10 - sum mod 10.
int modulo10(const QString& s)
{
    int soma = 0;
    for (int i = 0; i < s.size(); ++i) {
        const int p = digito(s.at(s.size() - 1 - i)) * (i % 2 == 0 ? 2 : 1);
        // The two digits of a product are added: 8 doubled is 16 and counts 7.
        soma += p / 10 + p % 10;
    }
    // The outer modulo turns the 10 of an exact multiple into 0.
    return (10 - soma % 10) % 10;
}

// Weights 2 to 9 from the right; the sum modulo 11.
int resto11(const QString& s)
{
    int soma = 0;
    // The weights restart at 2 after eight digits: the ninth digit from the right weighs 2 again.
    for (int i = 0; i < s.size(); ++i)
        soma += digito(s.at(s.size() - 1 - i)) * (2 + i % 8);
    return soma % 11;
}

int dvCaixa(const QString& s)
{
    // Remainders 0 and 1 give 11 and 10, both written as 0. Code 123456 sums to 77, so its digit
    // is 0.
    const int d = 11 - resto11(s);
    return d > 9 ? 0 : d;
}

int dvSantander(const QString& s)
{
    const int r = resto11(s);
    // Remainders 0 and 1 are tested before subtracting. Number 123 sums to 6 + 6 + 4 = 16, which
    // leaves 5 and gives 6.
    return r < 2 ? 0 : 11 - r;
}

// Weights 3, 1, 9, 7 from the left over agency, code and number; 11 - sum mod 11.
int dvSicoob(const QString& agencia, const QString& codigo, const QString& nosso)
{
    // Padding to 4 + 10 + 7 = 21 digits is essential, since the weights count from the left and
    // one missing zero would shift those of the digits after it.
    const QString s = zeros(agencia, 4) + zeros(codigo, 10) + zeros(nosso, 7);
    static const int pesos[] = {3, 1, 9, 7};
    int soma = 0;
    for (int i = 0; i < s.size(); ++i)
        soma += digito(s.at(i)) * pesos[i % 4];
    // For agency 1, code 123 and number 21 the sum is 40, the remainder 7 and the digit 4; results
    // 10 and 11 become 0.
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}

QString n(int v)
{
    return QString::number(v);
}

QString carteiraItau(const Dados& d)
{
    return zeros(d.carteira, 3);
}

// The digit of agency and account together: 0057 and 12345 sum to 23, which gives 7. montar types
// it as the account digit and campoLivre expects it in the barcode, so both must use the same
// rule.
int dacItau(const Dados& d)
{
    return modulo10(zeros(d.agencia, 4) + zeros(d.conta, 5));
}

// Positions 20-44 by the bank's published layout, from the typed values.
QString campoLivre(TNvTipoCobranca banco, const Dados& d)
{
    // Each branch must come to 25 digits, with every value padded to its full width.
    switch (banco) {
    case TNvTipoCobranca::cobBradesco:
        return zeros(d.agencia, 4) + zeros(d.carteira, 2) + zeros(d.nosso, 11) + zeros(d.conta, 7) + "0";
    case TNvTipoCobranca::cobBancoDoBrasil: {
        const QString carteira = zeros(d.carteira, 2);
        // Agency, account and wallet take 4 + 8 + 2 = 14 digits, leaving 11 for agreement and
        // number in the branches that use this text.
        const QString contaCorrente = zeros(d.agencia, 4) + zeros(d.conta, 8) + carteira;
        // The typed length of the agreement selects the layout, so it is measured before padding.
        // Lengths up to 4 fall to the default; 8 digits are refused earlier and do not reach this
        // point.
        switch (d.convenio.size()) {
        case 7:
            // 6 + 7 + 10 + 2 = 25; agency and account have no place here.
            return "000000" + d.convenio + zeros(d.nosso, 10) + carteira;
        case 6:
            if (d.nosso.size() > 10)   // the free 17-digit number of wallets 16 and 18
                return d.convenio + zeros(d.nosso, 17) + "21";
            return d.convenio + zeros(d.nosso, 5) + contaCorrente;
        case 5:
            // A five-digit agreement is padded to six and then shares the 6 + 5 split of the
            // branch above.
            return zeros(d.convenio, 6) + zeros(d.nosso, 5) + contaCorrente;
        default:
            return zeros(d.convenio, 4) + zeros(d.nosso, 7) + contaCorrente;
        }
    }
    case TNvTipoCobranca::cobItau: {
        const QString carteira = carteiraItau(d);
        const QString nosso = zeros(d.nosso, 8);
        // Wallet 112 is one of those whose digit the bank takes over wallet and number alone.
        const QString documento =
            (carteira == "112" ? QString() : zeros(d.agencia, 4) + zeros(d.conta, 5)) + carteira + nosso;
        // 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25: the digit of the number follows the number, that of the
        // account follows the account.
        return carteira + nosso + n(modulo10(documento)) + zeros(d.agencia, 4) + zeros(d.conta, 5)
            + n(dacItau(d)) + "000";
    }
    case TNvTipoCobranca::cobCaixaEconomica: {
        // Registered ("1") or not ("2"), issued by the beneficiary ("4"), then 15 digits.
        const QString s = (d.carteira == "RG" ? "14" : "24") + zeros(d.nosso, 15);
        const QString codigo = zeros(d.codigo, 6);
        // The 17 characters of s are reordered: after the code and its digit come characters 3 to
        // 5, the first prefix digit, characters 6 to 8, the second prefix digit and the last nine.
        // Number 123 with RG gives 123456 0 000 1 000 4 000000123.
        const QString campo = codigo + n(dvCaixa(codigo)) + s.mid(2, 3) + s.mid(0, 1) + s.mid(5, 3) + s.mid(1, 1)
            + s.mid(8, 9);
        // The closing digit covers all 24 digits before it, the code's own digit included.
        return campo + n(dvCaixa(campo));
    }
    case TNvTipoCobranca::cobSantander:
        // 1 + 7 + 12 + 1 + 1 + 3 = 25. The last part is the modality, not the title's wallet.
        return "9" + zeros(d.codigo, 7) + zeros(d.nosso, 12) + n(dvSantander(zeros(d.nosso, 12))) + "0"
            + zeros(d.modalidade, 3);
    default:
        // 1 + 4 + 2 + 7 + 7 + 1 + 3 = 25. An empty instalment converts to 0 and is raised to 1,
        // giving 001.
        return d.carteira + zeros(d.agencia, 4) + zeros(d.modalidade, 2) + zeros(d.codigo, 7) + zeros(d.nosso, 7)
            + n(dvSicoob(d.agencia, d.codigo, d.nosso)) + zeros(n(std::max(1, d.parcela.toInt())), 3);
    }
}

// The due factor by the published rule: 1000 again from 22 February 2025.
QString fator(const QDate& vencimento)
{
    // The remainder of 9000 keeps the factor between 1000 and 9999 for dates from 22 February 2025
    // on; 30 June 2026 is 493 days later and gives 1493. An earlier date would come out below
    // 1000.
    return n(1000 + int(QDate(2025, 2, 22).daysTo(vencimento) % 9000));
}

::testing::AssertionResult Estrutura(const QString& barras, const QString& linha, int banco, const QDate& vencimento,
                                     qint64 centavos, const QString& campo)
{
    // Runs first because it proves the 44 digits that the cutting below relies on, and the general
    // digit, which is therefore left out of the comparison.
    const ::testing::AssertionResult codigo = CodigoValido(barras, linha);
    if (!codigo)
        return codigo;
    // Bank 3, currency 1, factor 4, value 10 and free field 25 make the 43 digits around the
    // general digit.
    const QString esperado = zeros(n(banco), 3) + "9" + fator(vencimento)
        + QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0')) + campo;
    if (barras.left(4) + barras.mid(5) != esperado)
        return ::testing::AssertionFailure() << "barcode " << barras.toStdString() << " should carry "
                                             << esperado.toStdString() << " around its general digit";
    return ::testing::AssertionSuccess();
}

using Mudanca = std::pair<QString Dados::*, const char*>;

struct Borda {
    TNvTipoCobranca banco;
    // Applied over the bank's base values, so a row names just what differs from them.
    std::vector<Mudanca> mudancas;
    // The complete expected message, compared in full and not by a part of it.
    const char* recusa;   // nullptr: the title is accepted
};

// An empty recusa means that the title was accepted. After a refusal the other two hold only what
// was built before it.
struct Montado {
    QString recusa, barras, linha;
};

// The title built as the receivables screen does, with all its printed fields.
Montado montar(TNvTipoCobranca banco, const Dados& d, const QDate& vencimento, qint64 centavos)
{
    // A new component for each title, so nothing a bank stores or replaces passes on to the next
    // row.
    TNvBoleto boleto;
    boleto.Banco().setTipoCobranca(banco);
    Montado m;
    // The setters are inside the try as well, because a refusal may come from a setter, a printed
    // field or the barcode, and the table does not tell them apart.
    try {
        TNvCedente& c = boleto.Cedente();
        c.Nome = QStringLiteral("Livraria Exemplo Ltda");
        c.setAgencia(d.agencia);
        c.AgenciaDigito = QStringLiteral("5");
        c.setConta(d.conta);
        // Itaú compares this digit with its own, so it is computed from the typed agency and
        // account; a fixed one would be refused for the wrong reason.
        c.ContaDigito = banco == TNvTipoCobranca::cobItau ? n(dacItau(d)) : QStringLiteral("6");
        c.CodigoCedente = d.codigo;
        c.Convenio = d.convenio;
        c.Modalidade = d.modalidade;
        TNvTitulo& t = boleto.CriarTituloNaLista();
        // The wallet goes before the number, which Banco do Brasil refuses without it.
        t.setCarteira(d.carteira);
        t.setNossoNumero(d.nosso);
        t.setVencimento(vencimento);
        // Raw currency units are ten-thousandths, a hundred to the centavo: 150 centavos become
        // 15000.
        t.setValorDocumento(nvx::Currency::fromRaw(centavos * 100));
        // An empty text converts to 0, which leaves the title without an instalment.
        t.setParcela(d.parcela.toInt());
        TNvBanco& b = boleto.Banco();
        // The three texts are dropped; they are built so that their refusals count too, and so
        // that a change they make to the title is in place before the barcode.
        b.MontarCampoCodigoCedente(t);
        b.MontarCampoNossoNumero(t);
        b.MontarCampoCarteira(t);
        m.barras = b.MontarCodigoBarras(t);
        m.linha = b.MontarLinhaDigitavel(m.barras, t);
    } catch (const ENvBoletoException& e) {
        m.recusa = e.mensagem();
    }
    return m;
}

// Short names that keep each row of the table on one line.
constexpr auto Bradesco = TNvTipoCobranca::cobBradesco;
constexpr auto Brasil = TNvTipoCobranca::cobBancoDoBrasil;
constexpr auto Itau = TNvTipoCobranca::cobItau;
constexpr auto Caixa = TNvTipoCobranca::cobCaixaEconomica;
constexpr auto Santander = TNvTipoCobranca::cobSantander;
constexpr auto Sicoob = TNvTipoCobranca::cobBancoob;

constexpr auto Agencia = &Dados::agencia;
constexpr auto Conta = &Dados::conta;
constexpr auto Codigo = &Dados::codigo;
constexpr auto Convenio = &Dados::convenio;
constexpr auto Modalidade = &Dados::modalidade;
constexpr auto Carteira = &Dados::carteira;
constexpr auto Nosso = &Dados::nosso;
constexpr auto Parcela = &Dados::parcela;

// The position of a row also sets its due date and value in the test below, so inserting a row
// changes those of the rows after it. A message quotes the value as the component holds it: the
// nine-digit account of Banco do Brasil appears padded to twelve.
const Borda bordas[] = {
    {Bradesco, {{Agencia, "1"}}, nullptr},
    {Bradesco, {{Agencia, "1234"}}, nullptr},
    {Bradesco, {{Agencia, "12345"}}, "Agência deve ter no máximo 4 dígitos (informado: 12345)"},
    {Bradesco, {{Conta, "1"}}, nullptr},
    {Bradesco, {{Conta, "1234567"}}, nullptr},
    {Bradesco, {{Conta, "12345678"}}, "Conta deve ter no máximo 7 dígitos (informado: 12345678)"},
    {Bradesco, {{Carteira, "1"}}, nullptr},
    {Bradesco, {{Carteira, "99"}}, nullptr},
    {Bradesco, {{Carteira, "123"}}, "Carteira deve ter no máximo 2 dígitos (informado: 123)"},
    {Bradesco, {{Nosso, "1"}}, nullptr},
    {Bradesco, {{Nosso, "12345678901"}}, nullptr},
    {Bradesco, {{Nosso, "123456789012"}}, "Tamanho Máximo do Nosso Número é: 11"},

    {Brasil, {{Agencia, "1"}}, nullptr},
    {Brasil, {{Agencia, "1234"}}, nullptr},
    {Brasil, {{Agencia, "12345"}}, "Agência deve ter no máximo 4 dígitos (informado: 12345)"},
    // The account is kept in 12 digits; the free field holds 8.
    {Brasil, {{Conta, "1"}}, nullptr},
    {Brasil, {{Conta, "12345678"}}, nullptr},
    {Brasil, {{Conta, "123456789"}}, "Conta deve ter no máximo 8 dígitos (informado: 000123456789)"},
    {Brasil, {{Conta, "1234567890123"}}, "Conta deve ter no máximo 12 dígitos (informado: 1234567890123)"},
    {Brasil, {{Carteira, "1"}}, nullptr},
    {Brasil, {{Carteira, "123"}}, "Carteira deve ter no máximo 2 dígitos (informado: 123)"},
    {Brasil, {{Convenio, "1"}, {Nosso, "1"}}, nullptr},
    {Brasil, {{Nosso, "1234567"}}, nullptr},
    {Brasil, {{Nosso, "12345678"}}, "Tamanho Máximo do Nosso Número é: 7"},
    {Brasil, {{Convenio, "12345"}, {Nosso, "1"}}, nullptr},
    {Brasil, {{Convenio, "12345"}, {Nosso, "12345"}}, nullptr},
    {Brasil, {{Convenio, "12345"}, {Nosso, "123456"}}, "Tamanho Máximo do Nosso Número é: 5"},
    {Brasil, {{Convenio, "123456"}, {Carteira, "17"}, {Nosso, "12345"}}, nullptr},
    {Brasil, {{Convenio, "123456"}, {Carteira, "17"}, {Nosso, "123456"}}, "Tamanho Máximo do Nosso Número é: 5"},
    // Outside wallets 12, 15, 17 and 18 the number is kept in 11 digits, of which the
    // composed form holds the last 5.
    {Brasil, {{Convenio, "123456"}, {Carteira, "11"}, {Nosso, "1"}}, nullptr},
    {Brasil, {{Convenio, "123456"}, {Carteira, "11"}, {Nosso, "12345"}}, nullptr},
    {Brasil, {{Convenio, "123456"}, {Carteira, "11"}, {Nosso, "123456"}}, "Tamanho Máximo do Nosso Número é: 5"},
    {Brasil, {{Convenio, "123456"}, {Carteira, "11"}, {Nosso, "12345678901"}}, "Tamanho Máximo do Nosso Número é: 5"},
    {Brasil, {{Convenio, "123456"}, {Nosso, "12345678901"}}, nullptr},
    {Brasil, {{Convenio, "123456"}, {Nosso, "12345678901234567"}}, nullptr},
    {Brasil, {{Convenio, "123456"}, {Nosso, "123456789012345678"}}, "Tamanho Máximo do Nosso Número é: 17"},
    {Brasil, {{Convenio, "1234567"}, {Carteira, "17"}, {Nosso, "1"}}, nullptr},
    {Brasil, {{Convenio, "1234567"}, {Carteira, "17"}, {Nosso, "1234567890"}}, nullptr},
    {Brasil, {{Convenio, "1234567"}, {Carteira, "17"}, {Nosso, "12345678901"}}, "Tamanho Máximo do Nosso Número é: 10"},
    {Brasil, {{Convenio, "1234567"}, {Nosso, "12345678901"}}, "Tamanho Máximo do Nosso Número é: 10"},
    {Brasil, {{Convenio, "12345678"}, {Carteira, "17"}}, "Banco do Brasil: convênio com mais de 7 dígitos não suportado"},

    {Itau, {{Agencia, "1"}}, nullptr},
    {Itau, {{Agencia, "1234"}}, nullptr},
    {Itau, {{Agencia, "12345"}}, "Agência deve ter no máximo 4 dígitos (informado: 12345)"},
    {Itau, {{Conta, "1"}}, nullptr},
    {Itau, {{Conta, "98765"}}, nullptr},
    {Itau, {{Conta, "123456"}}, "Conta deve ter no máximo 5 dígitos (informado: 123456)"},
    {Itau, {{Carteira, "1"}}, nullptr},
    {Itau, {{Carteira, "112"}}, nullptr},
    {Itau, {{Carteira, "1234"}}, "Carteira deve ter no máximo 3 dígitos (informado: 1234)"},
    {Itau, {{Nosso, "1"}}, nullptr},
    {Itau, {{Nosso, "87654321"}, {Carteira, "112"}}, nullptr},
    {Itau, {{Nosso, "123456789"}}, "Tamanho Máximo do Nosso Número é: 8"},

    // The agency is kept in 5 digits and printed in 4.
    {Caixa, {{Agencia, "1"}}, nullptr},
    {Caixa, {{Agencia, "1234"}}, nullptr},
    {Caixa, {{Agencia, "12345"}}, "Agência deve ter no máximo 4 dígitos (informado: 12345)"},
    {Caixa, {{Agencia, "123456"}}, "Agência deve ter no máximo 5 dígitos (informado: 123456)"},
    {Caixa, {{Codigo, "1"}}, nullptr},
    {Caixa, {{Codigo, "654321"}}, nullptr},
    {Caixa, {{Codigo, "1234567"}}, "Código do cedente deve ter no máximo 6 dígitos (informado: 1234567)"},
    {Caixa, {{Carteira, "SR"}, {Nosso, "1"}}, nullptr},
    {Caixa, {{Nosso, "123456789012345"}}, nullptr},
    {Caixa, {{Nosso, "1234567890123456"}}, "Tamanho Máximo do Nosso Número é: 15"},

    {Santander, {{Agencia, "1"}}, nullptr},
    {Santander, {{Agencia, "12345"}}, "Agência deve ter no máximo 4 dígitos (informado: 12345)"},
    {Santander, {{Conta, "12345678901"}}, nullptr},
    {Santander, {{Conta, "123456789012"}}, "Conta deve ter no máximo 11 dígitos (informado: 123456789012)"},
    {Santander, {{Codigo, "1"}}, nullptr},
    {Santander, {{Codigo, "7654321"}}, nullptr},
    {Santander, {{Codigo, "12345678"}}, "Código do cedente deve ter no máximo 7 dígitos (informado: 12345678)"},
    {Santander, {{Modalidade, "1"}}, nullptr},
    {Santander, {{Modalidade, "201"}}, nullptr},
    {Santander, {{Modalidade, "1234"}}, "Modalidade deve ter no máximo 3 dígitos (informado: 1234)"},
    {Santander, {{Modalidade, " "}}, "Santander requer que a Modalidade (carteira) do Cedente seja informada."},
    {Santander, {{Nosso, "1"}}, nullptr},
    {Santander, {{Nosso, "123456789012"}}, nullptr},
    {Santander, {{Nosso, "1234567890123"}}, "Tamanho Máximo do Nosso Número é: 12"},

    {Sicoob, {{Agencia, "1234"}}, nullptr},
    {Sicoob, {{Agencia, "12345"}}, "Agência deve ter no máximo 4 dígitos (informado: 12345)"},
    {Sicoob, {{Codigo, "1"}}, nullptr},
    {Sicoob, {{Codigo, "1234567"}}, nullptr},
    {Sicoob, {{Codigo, "12345678"}}, "Código do cedente deve ter no máximo 7 dígitos (informado: 12345678)"},
    {Sicoob, {{Modalidade, "1"}}, nullptr},
    {Sicoob, {{Modalidade, "12"}}, nullptr},
    {Sicoob, {{Modalidade, "123"}}, "Modalidade deve ter no máximo 2 dígitos (informado: 123)"},
    {Sicoob, {{Carteira, "3"}}, nullptr},
    {Sicoob, {{Carteira, "12"}}, "Carteira deve ter no máximo 1 dígito (informado: 12)"},
    {Sicoob, {{Nosso, "1"}}, nullptr},
    {Sicoob, {{Nosso, "1234567"}}, nullptr},
    {Sicoob, {{Nosso, "12345678"}}, "Tamanho Máximo do Nosso Número é: 7"},
    {Sicoob, {{Parcela, "1"}}, nullptr},
    {Sicoob, {{Parcela, "999"}}, nullptr},
    {Sicoob, {{Parcela, "1000"}}, "Parcela deve ter no máximo 3 dígitos (informado: 1000)"},
};

TEST(BordasDosCampos, SeisBancosPeloLeiauteDoBanco)
{
    int linha = 0;
    for (const Borda& b : bordas) {
        Dados d = base(b.banco);
        std::string descricao = std::to_string(int(b.banco)) + ":";
        for (const auto& [campo, valor] : b.mudancas) {
            // Writes through the pointer to member, replacing the base value of that one field.
            d.*campo = QString::fromUtf8(valor);
            descricao += std::string(" ") + valor;
        }
        // Adds the bank and the changed values to a failure message, since all rows share the same
        // checks.
        SCOPED_TRACE(descricao);
        // Due dates over the factor's range and values over the value field.
        const QDate vencimento = QDate(2025, 2, 22).addDays(linha * 97);
        const qint64 centavos = 1 + qint64(linha) * 1234567;
        // Advanced before the refused rows leave the loop, so that they count as well.
        ++linha;
        const Montado m = montar(b.banco, d, vencimento, centavos);
        if (b.recusa) {
            EXPECT_EQ(m.recusa, QString::fromUtf8(b.recusa));
            // A refused title has no complete code to compare.
            continue;
        }
        // Ends the whole test at an unexpected refusal, so the rows after it do not run.
        ASSERT_EQ(m.recusa, QString());
        static const std::map<TNvTipoCobranca, int> numeros{{Bradesco, 237}, {Brasil, 1},     {Itau, 341},
                                                            {Caixa, 104},    {Santander, 33}, {Sicoob, 756}};
        // The expected free field comes from the typed values in d, not from anything read back
        // from the component.
        EXPECT_TRUE(Estrutura(m.barras, m.linha, numeros.at(b.banco), vencimento, centavos, campoLivre(b.banco, d)));
    }
}

// Two titles of one beneficiary with a 6-digit agreement, in a wallet outside 12, 15,
// 17 and 18, must reach the bank as two numbers.
TEST(BordasDosCampos, BancoDoBrasilConvenioDeSeisDistingueOsTitulos)
{
    TNvBoleto boleto;
    boletoteste::PreparaBoleto(boleto, Brasil);
    boleto.Cedente().Convenio = QStringLiteral("123456");
    QStringList barras, impressos;
    // The smallest numbers and the largest that five digits can hold.
    for (const char* nosso : {"1", "2", "99999"}) {
        TNvTitulo& t = boleto.CriarTituloNaLista();
        t.setCarteira(QStringLiteral("11"));
        t.setNossoNumero(QString::fromLatin1(nosso));
        t.setVencimento(QDate(2026, 6, 30));
        t.setValorDocumento(nvx::Currency::fromUnits(100));
        barras << boleto.Banco().MontarCodigoBarras(t);
        impressos << boleto.Banco().MontarCampoNossoNumero(t);
        // The first 11 digits of the free field are the agreement and the last five digits of the
        // number. Taken from the front of the stored 11 digits, 1 and 2 would both read 00000.
        EXPECT_EQ(barras.last().mid(19, 11), QString(QStringLiteral("123456") + zeros(QString::fromLatin1(nosso), 5)));
        // The printed number must begin with the same 11 digits before its check digit, so that
        // paper and barcode name one title.
        EXPECT_TRUE(impressos.last().startsWith(barras.last().mid(19, 11) + QLatin1Char('-')));
    }
    EXPECT_NE(barras[0], barras[1]);
    EXPECT_NE(barras[1], barras[2]);
    EXPECT_NE(impressos[0], impressos[1]);

    // A sixth significant digit is refused by the barcode and by the printed number alike.
    TNvTitulo& longo = boleto.CriarTituloNaLista();
    longo.setCarteira(QStringLiteral("11"));
    // Accepted here, outside Mensagem; the refusal belongs to the composing calls below. Cut to
    // its last five digits this number would read 00000.
    longo.setNossoNumero(QStringLiteral("100000"));
    const QString recusa = u8("Tamanho Máximo do Nosso Número é: 5");
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(longo); }), recusa);
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCampoNossoNumero(longo); }), recusa);
}

} // namespace
