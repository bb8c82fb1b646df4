// The remittance field formatter and the modulo-10/11 digits.
#include "boleto/legacy/cbutil.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace nvx::cobranca;
using nvx::u8;

namespace {

// One call of FormatarCampo with its answer. `esquerda` true keeps the start of a long text and
// fills on the right; false keeps the end and fills on the left, so "123456" in 3 columns gives
// "123" or "456".
struct CasoCampo {
    const char* texto;
    int largura;
    bool esquerda;
    char preenche;
    const char* esperado;
};

// The fill is folded like the text: 'x' pads as "XX", and '*' pads as a blank although a '*'
// inside a text stays. A text of blanks counts as empty, so " " with fill '0' becomes "0000".
const CasoCampo casosCampo[] = {
    {"São Paulo", 5, true, ' ', "SAO P"},
    {"São Paulo", 5, false, ' ', "PAULO"},
    {"12", 5, false, '0', "00012"},
    {"", 3, false, '0', "000"},
    {" ", 4, true, '0', "0000"},
    {"ação-1?", 8, true, '*', "ACAO-1  "},
    {"123456", 3, true, '0', "123"},
    {"123456", 3, false, '0', "456"},
    {"ab", 4, true, 'x', "ABXX"},
    // A decomposed accent is composed first: "a" + combining tilde is one letter.
    {"Sa\xcc\x83o Jo\xcc\x83" "ao", 8, true, ' ', "SAO JOAO"},
    // Upper-casing never widens: "ß" stays one character, then a blank.
    {"Straße", 6, true, ' ', "STRA E"},
    {"1º andar, 2ª sala", 17, true, ' ', "1  ANDAR, 2  SALA"},
    {"Ñandú, Ümit, Çà", 15, true, ' ', "NANDU, UMIT, CA"},
    {"Åse Øre ÿ µ", 11, true, ' ', " SE  RE    "},
    // Outside Latin-1 each character is one blank, a surrogate pair included.
    {"A–B €5 😀!", 10, true, ' ', "A B  5  ! "},
    {"Linha 1\r\nLinha 2\r\n", 16, true, ' ', "LINHA 1  LINHA 2"},
    {"\tpagar\tate ", 9, true, '0', "PAGAR ATE"},
    {"rua `~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 35, true, ' ', "RUA `~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
    {"x", 0, true, ' ', ""},
};

} // namespace

TEST(FormatarCampo, CasosDaTabela)
{
    for (const CasoCampo& c : casosCampo) {
        const QString r = FormatarCampo(u8(c.texto), c.largura, c.esquerda, QLatin1Char(c.preenche));
        EXPECT_EQ(r, u8(c.esperado)) << c.texto;
        // The byte count can equal the width only when no multi-byte character is left; otherwise
        // later columns of a record would shift.
        const QByteArray bytes = r.toUtf8();
        EXPECT_EQ(bytes.size(), c.largura) << c.texto;
        for (const char b : bytes)
            EXPECT_TRUE(b >= 32 && b <= 126) << c.texto;
    }
}

TEST(CalcularModulo10, ExemplosEErro)
{
    // Weights 2, 1, 2... from the right, digits of each product added: 6+3+1+1+3+2 = 16, and 20 -
    // 16 = 4.
    EXPECT_EQ(CalcularModulo10(QStringLiteral("261533")), QStringLiteral("4"));
    // 6+2+2 = 10 leaves remainder 0, which must answer 0 and not 10.
    EXPECT_EQ(CalcularModulo10(QStringLiteral("123")), QStringLiteral("0"));
    // An empty number sums to zero and is not an error.
    EXPECT_EQ(CalcularModulo10(QString()), QStringLiteral("0"));
    EXPECT_THROW(CalcularModulo10(QStringLiteral("12a")), std::invalid_argument);
}

TEST(CalcularModulo11, RestoEDigito)
{
    // 9*2 + 8*3 + ... + 2*9 + 1*2 = 202; 202 mod 11 = 4; 11 - 4 = 7.
    EXPECT_EQ(CalcularModulo11(QStringLiteral("123456789"), 9, true), QStringLiteral("4"));
    // The last argument chooses the answer: true gives the bare remainder, false the check digit
    // made from it.
    EXPECT_EQ(CalcularModulo11(QStringLiteral("123456789"), 9, false), QStringLiteral("7"));
    // With base 7 the weights run 2 to 7 and start again: 2*2 + 9*7 + 1*2 = 69, and 69 mod 11 = 3.
    EXPECT_EQ(CalcularModulo11(QStringLiteral("19") + QStringLiteral("00000000002"), 7, true), QStringLiteral("3"));
    // 5*2 = 10, so a bare remainder can be two characters long.
    EXPECT_EQ(CalcularModulo11(QStringLiteral("5"), 9, true), QStringLiteral("10"));
    // 6*2 = 12 leaves 1, and 11 - 1 = 10 is not a single digit, hence 0.
    EXPECT_EQ(CalcularModulo11(QStringLiteral("6"), 9, false), QStringLiteral("0")); // remainder 1
    EXPECT_EQ(CalcularModulo11(QStringLiteral("0"), 9, false), QStringLiteral("0")); // remainder 0
    EXPECT_THROW(CalcularModulo11(QStringLiteral("1 2"), 9, false), std::invalid_argument);
}

TEST(CalcularModulo11, NuncaResponde10Ou11)
{
    // The largest product, 2999 * 7919 = 23749081, still fits an int.
    for (int n = 0; n < 3000; ++n) {
        const QString d = CalcularModulo11(QString::number(n * 7919), 9, false);
        ASSERT_EQ(d.size(), 1) << n;
        ASSERT_TRUE(d.at(0).isDigit()) << n;
    }
}
