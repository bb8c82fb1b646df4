// The fixed-width record builder: fields at their positions, fills, cuts, dates,
// cents and folding; a value that does not fit refused naming title and field;
// the guard on record width and bytes; CR LF after every line.
#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/ecbcobranca.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace nvx::cobranca;
using nvx::Currency;
using nvx::u8;

namespace {

// Answers the message of an EcbCobranca, or an empty string when nothing was thrown. A
// std::logic_error is not caught, so a mistake in the field positions cannot pass for a refused
// value.
QString recusa(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EcbCobranca& e) {
        return e.mensagem();
    }
    return QString();
}

// Each case writes into a fresh record and compares all its bytes, so a field that came out too
// wide or too narrow fails as well.
TEST(RegistroFixo, CamposNasPosicoesComPreenchimentoCorteDatasECentavos)
{
    struct Caso {
        const char* nome;
        std::function<void(RegistroFixo&)> campo;
        QByteArray esperado;
    };
    // Day and month are single digits and differ, which shows both the leading zeros and a swapped
    // order.
    const QDate dia(2024, 3, 5);
    // `primeiros` cuts a long text, whereas L and R refuse it. The width passed to `data` picks
    // the year's form: 6 columns give "050324", 8 give "05032024". Raw Currency values count
    // ten-thousandths, so 1250 is 12.5 cents and rounds to the even 12, while 1350 is 13.5 cents
    // and rounds to 14.
    const Caso casos[] = {
        {"text left, blanks", [](RegistroFixo& r) { r.L(1, 8, "c", u8("  São João ")); }, "SAO JOAO"},
        {"text left, zeros", [](RegistroFixo& r) { r.L(1, 6, "c", "123", '0'); }, "123000"},
        {"number right, zeros", [](RegistroFixo& r) { r.R(1, 6, "c", "42"); }, "000042"},
        {"number right, blanks", [](RegistroFixo& r) { r.R(1, 5, "c", "ab", ' '); }, "   AB"},
        {"integer", [](RegistroFixo& r) { r.R(1, 4, "c", qint64(7)); }, "0007"},
        {"first n of a longer text", [](RegistroFixo& r) { r.primeiros(1, 6, u8("Conceição Ltda")); }, "CONCEI"},
        {"first 3 in a field of 6", [](RegistroFixo& r) { r.primeiros(1, 6, "abcdef", 3); }, "ABC   "},
        {"ddmmyy", [dia](RegistroFixo& r) { r.data(1, 6, dia); }, "050324"},
        {"ddmmyyyy", [dia](RegistroFixo& r) { r.data(1, 8, dia); }, "05032024"},
        {"yyyymmdd", [dia](RegistroFixo& r) { r.dataAgencia(1, 8, dia); }, "20240305"},
        {"no date", [](RegistroFixo& r) { r.data(1, 6, QDate()); }, "000000"},
        {"cents", [](RegistroFixo& r) { r.centavos(1, 6, "v", Currency::fromDouble(12.34)); }, "001234"},
        {"half to even, down", [](RegistroFixo& r) { r.centavos(1, 3, "v", Currency::fromRaw(1250)); }, "012"},
        {"half to even, up", [](RegistroFixo& r) { r.centavos(1, 3, "v", Currency::fromRaw(1350)); }, "014"},
        {"literal, blanks, zeros", [](RegistroFixo& r) { r.fixo(1, 2, "01").brancos(3, 4).zeros(5, 6); }, "01  00"},
    };
    for (const Caso& c : casos) {
        // Must be new for each case, because a field has to start right after the previous one and
        // these all start at 1.
        RegistroFixo r;
        c.campo(r);
        EXPECT_EQ(r.bytes(), c.esperado) << c.nome;
    }
}

TEST(RegistroFixo, ValorQueNaoCabeERecusadoNomeandoTituloECampo)
{
    // The text given to the constructor is what the message calls the title.
    EXPECT_EQ(recusa([] { RegistroFixo(QStringLiteral("000123/01")).R(1, 5, u8("Agência"), "123456"); }),
              u8("O valor \"123456\" não cabe no campo Agência (posições 1 a 5) do título 000123/01."));
    // The literal in column 1 is needed first: without it, a field at 2 would be refused for its
    // position and not for its value.
    EXPECT_EQ(recusa([] { RegistroFixo(QStringLiteral("77")).fixo(1, 1, "1").L(2, 3, "UF", "RJX"); }),
              u8("O valor \"RJX\" não cabe no campo UF (posições 2 a 3) do título 77."));
    // 1000.00 is 100000 cents, six digits for five columns. The message shows the amount with its
    // decimals, not the digits in cents.
    EXPECT_EQ(recusa([] { RegistroFixo(QStringLiteral("9")).centavos(1, 5, "Valor", Currency::fromDouble(1000)); }),
              u8("O valor \"1000.00\" não cabe no campo Valor (posições 1 a 5) do título 9."));
    // Negative amounts and integers are refused, even where sign and digits would fit the columns.
    EXPECT_FALSE(recusa([] { RegistroFixo(QStringLiteral("9")).centavos(1, 5, "Valor", Currency::fromDouble(-1)); })
                     .isEmpty());
    EXPECT_FALSE(recusa([] { RegistroFixo(QStringLiteral("9")).R(1, 5, "Dias", qint64(-1)); }).isEmpty());
    // Exactly as wide as the field is accepted.
    EXPECT_TRUE(recusa([] { RegistroFixo().R(1, 5, u8("Agência"), "12345").centavos(6, 10, "v", Currency::fromDouble(999.99)); })
                    .isEmpty());
}

// Wrong positions or literals are mistakes in a writer's code, not in the user's data, so they
// raise std::logic_error and not EcbCobranca.
TEST(RegistroFixo, CampoForaDePosicaoEFalhaDoEscritor)
{
    EXPECT_THROW(RegistroFixo().fixo(2, 2, "x"), std::logic_error);                // not right after the previous one
    EXPECT_THROW(RegistroFixo().fixo(1, 1, "01").fixo(2, 2, "x"), std::logic_error); // a literal of the wrong width
    // Columns 1 to 3 are filled, so the next field must start at 4.
    EXPECT_THROW(RegistroFixo().brancos(1, 3).zeros(3, 5), std::logic_error);        // overlapping
}

TEST(RegistroFixo, GuardaFinalLarguraEBytesDoRegistro)
{
    const QByteArray bom(500, 'A');
    // The width is an argument, because some files have records of 500 and others of 400.
    EXPECT_NO_THROW(ConferirRegistros({bom, bom}, 500, QStringLiteral("001")));
    QByteArray curto(499, 'A');
    EXPECT_EQ(recusa([&] { ConferirRegistros({bom, curto}, 500, QStringLiteral("001")); }),
              u8("Registro 2 do arquivo remessa do banco 001 com 499 caracteres em vez de 500"));
    // One byte below 32, one from Latin-1 above 126, and 127, the first value past the accepted
    // range.
    for (const char b : {'\n', char(0xE9), char(127)}) {
        QByteArray ruim(400, 'A');
        // Index 9 is reported as position 10.
        ruim[9] = b;
        EXPECT_EQ(recusa([&] { ConferirRegistros({ruim}, 400, QStringLiteral("001")); }),
                  u8("Registro 1 do arquivo remessa do banco 001 com caractere inválido na posição 10"));
    }
    EXPECT_EQ(TextoArquivo({"AB", "C"}), QByteArray("AB\r\nC\r\n"));
}

} // namespace
