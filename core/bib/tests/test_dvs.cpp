// Tests of unit DVs and of the book-code routines of Bib.
#include "core/bib/bib_codigos.h"
#include "core/bib/dvs.h"
#include "core/bib/tests/casosbib.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QString>

#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

// Readable QString / QChar values in failure messages.

namespace {

// Expects the conversion error of a non-digit or missing character.
#define EXPECT_CONVERSION_ERROR(statement)                                              \
    do {                                                                                \
        try {                                                                           \
            (void)(statement);                                                          \
            ADD_FAILURE() << "no std::invalid_argument from " #statement;               \
        } catch (const std::invalid_argument& e) {                                      \
            EXPECT_NE(std::string(e.what()).find("não é um número inteiro válido"),     \
                      std::string::npos)                                                \
                << e.what();                                                            \
        }                                                                               \
    } while (0)

// Test row for functions that return a single character; the text and boolean rows come from
// casosbib.h.
struct CasoChar {
    const char* entrada;
    char esperado;
};

// ---------------------------------------------------------------- digit values

TEST(DVs, DigitoValorIsCodeMinusZero)
{
    EXPECT_EQ(DVs::DigitoValor(QLatin1Char('0')), 0);
    EXPECT_EQ(DVs::DigitoValor(QLatin1Char('5')), 5);
    EXPECT_EQ(DVs::DigitoValor(QLatin1Char('9')), 9);
    // Other characters are not rejected: just the difference of codes.
    EXPECT_EQ(DVs::DigitoValor(QLatin1Char('A')), 17);
    // A space is code 32 and '0' is 48, so the result is negative. The sums built on these values
    // have to cope with that.
    EXPECT_EQ(DVs::DigitoValor(QLatin1Char(' ')), -16);
}

TEST(DVs, ValorDigitoIsZeroPlusValue)
{
    for (int v = 0; v <= 9; ++v) {
        SCOPED_TRACE(v);
        const QChar c = DVs::ValorDigito(v);
        EXPECT_EQ(c, QChar(char16_t(u'0' + v)));
        EXPECT_EQ(DVs::DigitoValor(c), v);
    }
}

// ---------------------------------------------------------------- modulo 11

TEST(DVs, DigitoModulo11)
{
    // Weights run 2 to 9 from the right and then start over; the digit is 11 minus the remainder,
    // with remainders 0 and 1 both giving 0. For 112223330001 the sum is 102, 102 mod 11 is 3, and
    // 11 - 3 gives 8.
    const std::vector<CasoChar> casos = {
        {"", '0'},              // empty text
        {"0", '0'},             // remainder 0
        {"6", '0'},             // 12 mod 11 = 1: remainder 1 gives 0, not 10
        {"5", '1'},             // 10 mod 11 = 10 -> 1
        {"1", '9'},             // 2 -> 9
        {"10", '8'},            // 1*3 = 3 -> 8
        {"100000000", '9'},     // ninth from the right: weight wraps to 2
        {"112223330001", '8'},  // CNPJ 11.222.333/0001-81, first digit
        {"1122233300018", '1'}, // second digit
        // NF-e access key body of 43 digits
        {"3519010000000000000055001000000001100000001", '6'},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitoModulo11(q(c.entrada)), QLatin1Char(c.esperado));
    }
}

TEST(DVs, DigitoModulo11NeverTwoDigits)
{
    // Every single digit and every pair: the result is always one digit character.
    for (int a = 0; a <= 99; ++a) {
        // Padding makes single digits run as "05" and so on; a leading zero adds nothing to the
        // sum, so they are covered as well.
        const QString s = QString::number(a).rightJustified(2, QLatin1Char('0'));
        const QChar d = DVs::DigitoModulo11(s);
        EXPECT_TRUE(d >= QLatin1Char('0') && d <= QLatin1Char('9')) << s.toStdString();
    }
}

TEST(DVs, DigitoModulo11Crescente)
{
    // Here the weight keeps growing past 9, so results can differ from DigitoModulo11 from the
    // ninth digit on: 100000000 gives 1 here and 9 there. For 123456789 the sum is 210, the
    // remainder is 1 and the digit is 0.
    const std::vector<CasoChar> casos = {
        {"", '0'},
        {"0", '0'},
        {"6", '0'},             // remainder 1
        {"100000000", '1'},     // weight 10, no wrap: 10 mod 11 = 10 -> 1
        {"123456789", '0'},     // CPF 123.456.789-09, first digit
        {"1234567890", '9'},    // second digit (weights 11 .. 2)
        {"111444777", '3'},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitoModulo11Crescente(q(c.entrada)), QLatin1Char(c.esperado));
    }
}

TEST(DVs, DigitoPesos21)
{
    // Weights alternate 2 and 1 from the right, and a two-digit product counts as the sum of its
    // digits. For "55" the right digit gives 10, counted as 1, and the left gives 5; the total 6
    // needs 4 to reach ten.
    const std::vector<CasoChar> casos = {
        {"", '0'},
        {"0", '0'},
        {"5", '9'},   // 5*2 = 10 counts 1
        {"9", '1'},   // 9*2 = 18 counts 9
        {"55", '4'},  // 1 + 5
        {"4", '2'},   // 8
        // agency 0057, account 12345, portfolio 110, number 12345678 (bank 341)
        {"00571234511012345678", '8'},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitoPesos21(q(c.entrada)), QLatin1Char(c.esperado));
    }
}

TEST(DVs, WeightedSumsNeverFailOnOtherCharacters)
{
    // Characters below '0' have negative values: "/" counts -1, so its weighted sum is -2. The %
    // operator keeps the sign in C++, and 11 - (-2) would be 13, so the remainder has to be
    // brought into range before it becomes a digit.
    for (const char* s : {"ABC", "/", "12.345-6", " ", "x/y z", "\x01"}) {
        SCOPED_TRACE(s);
        for (QChar d : {DVs::DigitoModulo11(q(s)), DVs::DigitoModulo11Crescente(q(s)),
                        DVs::DigitoPesos21(q(s))})
            EXPECT_TRUE(d >= QLatin1Char('0') && d <= QLatin1Char('9'));
        // Two check characters come back whatever the input length, so the size of the result says
        // nothing about whether the input was a proper body.
        EXPECT_EQ(DVs::DigitosCNPJ(q(s)).size(), 2);
        EXPECT_EQ(DVs::DigitosCPF(q(s)).size(), 2);
        EXPECT_FALSE(DVs::ValidaCNPJ(q(s)));
        EXPECT_FALSE(DVs::ValidaCPF(q(s)));
    }
}

// ---------------------------------------------------------------- CNPJ and CPF

TEST(DVs, DigitosCNPJ)
{
    // The second digit is computed over the body with the first one appended: 112223330001 gives
    // 8, then 1122233300018 gives 1, hence "81".
    const std::vector<CasoTexto> casos = {
        {"112223330001", "81"},
        {"114447770001", "61"},
        {"000000000001", "91"},
        {"000000000000", "00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitosCNPJ(q(c.entrada)), q(c.esperado));
    }
}

TEST(DVs, DigitosCPF)
{
    // These digits follow the growing weights of DigitoModulo11Crescente: 123456789 gives 0, then
    // 1234567890 gives 9. For nine ones the sums are 54 and 65, both with remainder 10, so both
    // digits are 1.
    const std::vector<CasoTexto> casos = {
        {"123456789", "09"},
        {"111444777", "35"},
        {"000000000", "00"},
        {"111111111", "11"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitosCPF(q(c.entrada)), q(c.esperado));
    }
}

TEST(DVs, ValidaCNPJ)
{
    // The two wrong codes ending in 82 and 71 spoil one check digit each, so a validator that
    // compared only one of them would fail.
    const std::vector<CasoBool> casos = {
        {"11222333000181", true},
        {"11444777000161", true},
        {"00000000000191", true},
        {"00000000000000", true}, // all-equal digits are not rejected
        {"11222333000182", false},
        {"11222333000171", false},
        {"1122233300018", false}, // one check digit missing
        {"", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::ValidaCNPJ(q(c.entrada)), c.esperado);
    }
}

TEST(DVs, ValidaCPF)
{
    // Repeated digits satisfy the arithmetic: 22222222222 has sums 108 and 130, both with
    // remainder 9, giving 2 twice. A caller that wants to refuse such numbers must do so itself.
    const std::vector<CasoBool> casos = {
        {"12345678909", true},
        {"11144477735", true},
        {"00000000000", true}, // all-equal digits are not rejected
        {"11111111111", true},
        {"22222222222", true},
        {"12345678900", false},
        {"12345678990", false},
        {"1234567890", false},
        {"", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::ValidaCPF(q(c.entrada)), c.esperado);
    }
}

// ---------------------------------------------------------------- EAN / GTIN

TEST(DVs, DigitoEAN)
{
    // The argument is the whole code including its check place, which is skipped, so the weights
    // depend on the length passed. For 978030640615 plus any last character the sum is 93, and 7
    // brings it to 100.
    const std::vector<CasoTexto> casos = {
        {"9780306406157", "7"},
        {"9780306406150", "7"},   // the 13th position is not read
        {"978030640615X", "7"},   // not even converted
        {"4006381333931", "1"},
        {"9788535902778", "8"},
        {"036000291452", "2"},    // GTIN-12, check place last
        {"036000291450", "2"},
        {"00036000291452", "2"},  // GTIN-14
        {"10036000291459", "9"},
        {"0000000000000", "0"},   // total 0 -> "0", not "10"
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitoEAN(q(c.entrada)), q(c.esperado));
    }
}

// The reference GS1 rule: weight 3 on position L-1, alternating 3 and 1 to the left.
QString gs1Reference(const QString& codigo)
{
    int soma = 0;
    int peso = 3;
    // Starting at size() - 2 skips the check place. The reference is written separately from DVs
    // so the two can disagree if either is wrong.
    for (qsizetype i = codigo.size() - 2; i >= 0; --i) {
        soma += (codigo.at(i).unicode() - u'0') * peso;
        peso = peso == 3 ? 1 : 3;
    }
    // The outer % 10 turns a result of 10 into 0 when the sum is already a multiple of ten.
    return QString::number((10 - soma % 10) % 10);
}

TEST(DVs, DigitoEANIsGs1CheckDigitFor12To14)
{
    // The fixed seed repeats the same codes on each run of a given build, so a failure can be
    // reproduced; the trace shows the code concerned.
    std::mt19937 gerador(130);
    std::uniform_int_distribution<int> digito(0, 9);
    for (int l : {12, 13, 14}) {
        for (int n = 0; n < 500; ++n) {
            QString codigo;
            for (int i = 0; i < l; ++i)
                codigo += QChar(char16_t(u'0' + digito(gerador)));
            SCOPED_TRACE(codigo.toStdString());
            EXPECT_EQ(DVs::DigitoEAN(codigo), gs1Reference(codigo));
            // The random last digit is replaced by the computed one, and the result must pass
            // ValidaEAN, which ties the two functions together.
            const QString valido = codigo.left(l - 1) + DVs::DigitoEAN(codigo);
            EXPECT_TRUE(DVs::ValidaEAN(valido));
        }
    }
}

TEST(DVs, ValidaEAN)
{
    // An X in the check place simply fails to match and gives false, while a non-digit earlier in
    // the code throws, as the conversion tests show.
    const std::vector<CasoBool> casos = {
        {"9780306406157", true},
        {"9780306406150", false},
        {"9780306406158", false},
        {"4006381333931", true},
        {"036000291452", true},
        {"036000291453", false},
        {"00036000291452", true},
        {"10036000291459", true},
        {"978030640615X", false}, // the check place is compared, not converted
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::ValidaEAN(q(c.entrada)), c.esperado);
    }
}

TEST(DVs, DigitoEANConversionErrors)
{
    EXPECT_CONVERSION_ERROR(DVs::DigitoEAN(q("97803064061X7")));  // non-digit read
    // The code is not trimmed: the leading space is read as the first digit and fails to convert.
    EXPECT_CONVERSION_ERROR(DVs::DigitoEAN(q(" 780306406157")));
    // Eleven characters are too few; the missing position raises the same error as a bad
    // character, instead of giving false.
    EXPECT_CONVERSION_ERROR(DVs::DigitoEAN(q("97803064061")));    // too short
    EXPECT_CONVERSION_ERROR(DVs::DigitoEAN(q("")));
    EXPECT_CONVERSION_ERROR(DVs::ValidaEAN(q("978-030640615")));
    EXPECT_CONVERSION_ERROR(DVs::ValidaEAN(q("")));
    // The macro has already required that this call throws, so the catch only pins the full
    // message, including the offending character in quotes.
    try {
        DVs::DigitoEAN(q("97803064061X7"));
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "'X' não é um número inteiro válido");
    }
}

// ---------------------------------------------------------------- ISBN-10

TEST(DVs, DigitoISBN10)
{
    // Nine digits are weighted 10 down to 2, and the check value is 11 minus the remainder, with
    // 10 written as X. For 030640615 the sum is 130, the remainder 9 and the digit 2; for
    // 080442957 the sum is 199, the remainder 1 and the digit X.
    const std::vector<CasoTexto> casos = {
        {"030640615", "2"},
        {"080442957", "X"},  // remainder 1
        {"050000000", "X"},
        {"000000000", "0"},  // remainder 0
        {"853590277", "5"},
        {"850000000", "7"},
        {"0306406159999", "2"}, // only positions 1-9 are read
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::DigitoISBN10(q(c.entrada)), q(c.esperado));
    }
}

TEST(DVs, ValidaISBN)
{
    // ValidaISBN looks at the first nine characters and the tenth, not at the length: nine
    // characters give false because there is nothing to compare, yet an eleventh is ignored.
    // Callers that care about length must check it separately.
    const std::vector<CasoBool> casos = {
        {"0306406152", true},
        {"0306406153", false},
        {"080442957X", true},
        {"080442957x", false}, // only an upper-case X matches
        {"0804429570", false},
        {"050000000X", true},
        {"0000000000", true},
        {"8535902775", true},
        {"8535902776", false},
        {"030640615", false},  // no 10th character
        {"03064061520", true}, // only position 10 is compared
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(DVs::ValidaISBN(q(c.entrada)), c.esperado);
    }
}

TEST(DVs, ValidaISBNConversionErrors)
{
    EXPECT_CONVERSION_ERROR(DVs::ValidaISBN(q("03064A6152")));
    // Hyphens are not stripped; the one in second place is read as a digit and raises the error.
    EXPECT_CONVERSION_ERROR(DVs::ValidaISBN(q("0-306-40615-2")));
    EXPECT_CONVERSION_ERROR(DVs::ValidaISBN(q("03064061")));  // shorter than 9
    EXPECT_CONVERSION_ERROR(DVs::ValidaISBN(q("")));
    try {
        DVs::ValidaISBN(q("03064061"));
    } catch (const std::invalid_argument& e) {
        // A position past the end is reported as an empty text, not as a character.
        EXPECT_STREQ(e.what(), "'' não é um número inteiro válido");
    }
}

// ---------------------------------------------------------------- Bib normalisers

TEST(BibCodigos, FormataISBN10)
{
    // Input is trimmed, and from nine characters on the first nine are kept and the check
    // character is computed anew; a wrong one is corrected, not reported. Shorter input comes back
    // untouched, including its blanks.
    const std::vector<CasoTexto> casos = {
        {"030640615", "0306406152"},
        {"0306406150", "0306406152"},  // check character replaced
        {"0306406152", "0306406152"},
        {"080442957", "080442957X"},
        {"853590277", "8535902775"},
        {"030640615 ", "0306406152"},
        {"03064061", "03064061"},      // 8 digits: unchanged
        {"  03064061  ", "  03064061  "}, // 8 after trimming: unchanged
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(Bib::FormataISBN10(q(c.entrada)), q(c.esperado));
    }
    // Length is the only reason to return input unchanged; a letter within the nine digits throws.
    EXPECT_CONVERSION_ERROR(Bib::FormataISBN10(q("03064061A")));
}

TEST(BibCodigos, FormataEAN13)
{
    // From twelve characters on, the first twelve are the body and a new check digit is appended.
    // A twelve-character input is thus extended to thirteen, whereas DigitoEAN given the same text
    // would take its last character as the check place.
    const std::vector<CasoTexto> casos = {
        {"9780306406152", "9780306406157"}, // 978 + ISBN-10: its check digit replaced
        {"9780306406157", "9780306406157"},
        {"978030640615X", "9780306406157"},
        {"9788535902775", "9788535902778"},
        // 978 + the nine-character body, or a longer code: still the EAN-13 digit.
        {"978030640615", "9780306406157"},
        {"978853590277", "9788535902778"},
        {"979003100001", "9790031000018"},
        {"97803064061521", "9780306406157"},
        {"97803064061", "97803064061"},     // 11 digits: unchanged
        {" 9780306406 ", " 9780306406 "},   // 10 after trimming: unchanged
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(Bib::FormataEAN13(q(c.entrada)), q(c.esperado));
    }
    EXPECT_CONVERSION_ERROR(Bib::FormataEAN13(q("97803064A6152")));
}

TEST(BibCodigos, EAN13DeISBN10)
{
    // The prefix 978 goes in front of the whole ISBN-10, and the old check character falls in the
    // thirteenth place, where FormataEAN13 replaces it: 0306406152 becomes 9780306406152 and then
    // 9780306406157. An X there does no harm for the same reason.
    const std::vector<CasoTexto> casos = {
        {"0306406152", "9780306406157"},
        {"080442957X", "9780804429573"},
        {"8535902775", "9788535902778"},
        {"03064061", "97803064061"}, // too short: FormataEAN13 leaves it
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(Bib::EAN13DeISBN10(q(c.entrada)), q(c.esperado));
    }
}

TEST(BibCodigos, ISBN10DeEAN13)
{
    // The prefix and the EAN digit are dropped and the ISBN-10 character is computed from the nine
    // digits between: 9780804429573 leaves 080442957, which gives X. Codes without 978 have no
    // ISBN-10 form, so they come back as they are.
    const std::vector<CasoTexto> casos = {
        {"9780306406157", "0306406152"},
        {"9780804429573", "080442957X"},
        {"9788535902778", "8535902775"},
        {"9790306406157", "9790306406157"}, // not 978: unchanged
        {"4006381333931", "4006381333931"},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(Bib::ISBN10DeEAN13(q(c.entrada)), q(c.esperado));
    }
}

TEST(BibCodigos, OutraFormaISBN)
{
    // The form of the input decides the direction. A letter in the body yields an empty string
    // here, where the formatting functions above throw, so callers test for empty instead of
    // catching.
    const std::vector<CasoTexto> casos = {
        {"9780306406157", "0306406152"},
        {"9788535902778", "8535902775"},
        {"0306406152", "9780306406157"},
        {"080442957X", "9780804429573"},
        {"97803064A6157", ""}, // a letter in the body: no other form
        {"85359A2775", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(Bib::OutraFormaISBN(q(c.entrada)), q(c.esperado));
    }
}

TEST(BibCodigos, RoundTrip)
{
    // The samples include an X and an all-zero code, the two special check results. The trip is
    // lossless because the nine-digit body passes through unchanged and each check character
    // depends on the body alone.
    for (const char* isbn : {"0306406152", "080442957X", "8535902775", "0000000000"}) {
        SCOPED_TRACE(isbn);
        const QString ean = Bib::EAN13DeISBN10(q(isbn));
        EXPECT_TRUE(DVs::ValidaEAN(ean));
        EXPECT_EQ(Bib::ISBN10DeEAN13(ean), q(isbn));
    }
}

} // namespace
