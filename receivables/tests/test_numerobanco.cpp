#include "receivables/configboleto.h"
#include "receivables/numerobanco.h"

#include <gtest/gtest.h>

using namespace nvx::receivables;

namespace {

ConfigBoleto config(const QString& codigo, const QString& convenio = QString(), const QString& carteira = QString())
{
    ConfigBoleto c;
    c.CODIGO = codigo;
    c.FILIAL = QStringLiteral("001");
    c.AGENCIA = QStringLiteral("12345");
    c.CONTA = QStringLiteral("123456");
    c.CONVENIO = convenio;
    c.CARTEIRA = carteira;
    return c;
}

// The nosso número each bank builds from sequence value 42 (104 from the document).
TEST(NossoNumero, WidthsPerBank)
{
    struct Caso {
        const char* codigo;
        const char* convenio;
        const char* esperado;
    } casos[] = {
        {"237/09", "", "00000000042"},
        {"001/18", "1234567", "0000000042"},
        {"001/18", "123456", "00042"},
        {"104/14", "", "001234501"},
        {"341/109", "", "00000042"},
        {"409/01", "", "00000000426"},
        {"356/01", "", "0000042"},
        {"353/01", "", "0000042"},
        {"033/05", "", "0000042"},
        {"756/01", "", "0000042"},
        {"399/01", "", ""},
        {"479/01", "", ""},
        {"422/01", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MontaNossoNumero(config(QLatin1String(c.codigo), QLatin1String(c.convenio)), 42,
                                   QStringLiteral("1234501")),
                  QLatin1String(c.esperado))
            << c.codigo << " " << c.convenio;
    // 409's eleventh character is the modulo-11 digit of the ten (weights 2 to 9):
    // 0000000042 leaves remainder 5, digit 6; 1234567890 remainder 0, digit "0".
    EXPECT_EQ(MontaNossoNumero(config(QStringLiteral("409/01")), 1234567890, QString()), QStringLiteral("12345678900"));
}

// Digits worked by hand: 237 over wallet + number, weights 2 to 7 from the right
// (remainder 1 "P", 0 "0", else 11 - remainder); 341 modulo 10 over agency, account,
// wallet and number; 104 modulo 11 over the code "14" (registered) and the number in 15.
TEST(NumeroBanco, CheckDigitsWorkedByHand)
{
    const ConfigBoleto bradesco = config(QStringLiteral("237/09"), QString(), QStringLiteral("09"));
    // "09" + 00000000002: 2*2 + 9*7 = 67, remainder 1.
    EXPECT_EQ(ComporNumeroBanco(bradesco, QStringLiteral("00000000002")), QStringLiteral("00000000002P"));
    // 7*2 + 63 = 77, remainder 0.
    EXPECT_EQ(ComporNumeroBanco(bradesco, QStringLiteral("00000000007")), QStringLiteral("000000000070"));
    // 6*2 + 63 = 75, remainder 9: digit 2.
    EXPECT_EQ(ComporNumeroBanco(bradesco, QStringLiteral("00000000006")), QStringLiteral("000000000062"));

    // 1234 12345 109 00000042 by weights 2, 1 from the right: sum 36, digit 4.
    const ConfigBoleto itau = config(QStringLiteral("341/109"), QString(), QStringLiteral("109"));
    EXPECT_EQ(ComporNumeroBanco(itau, QStringLiteral("00000042")), QStringLiteral("109000000424"));

    // "14" + 000000001234501 by weights 2 to 9: remainder 10, digit 1.
    ConfigBoleto caixa = config(QStringLiteral("104/14"));
    caixa.COB_REG = true;
    EXPECT_EQ(ComporNumeroBanco(caixa, QStringLiteral("001234501")), QStringLiteral("0012345011"));
}

} // namespace
