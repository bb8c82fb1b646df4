// The fixed tables of the document builder: the tax codes of the item buffer, the
// contingency service of every state, the interstate share by year and the
// truncated approximate tax.
#include "invoicing/nfe_service/codigosimpostos.h"
#include "invoicing/nfe_service/contingenciasvc.h"
#include "invoicing/nfe_service/itensnfe.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::nfe;
using namespace nvx::invoicing;

namespace {

// Each accepted code goes to its enumeration value and back to text, so a code mapped to the wrong
// value shows up as a different string. The tables differ in what they do with an unknown code:
// ICMS and CSOSN give an empty value, while the others fall back on a real code.
TEST(CodigosImpostos, EachTableTakesItsCodesAndFallsBackOnAnyOther)
{
    for (const char* c : {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"})
        EXPECT_EQ(CSTICMSParaTexto(AchaCSTICMS(QString::fromLatin1(c))), QString::fromLatin1(c)) << c;
    // Matching is exact. " 00" is not trimmed and "0" is not padded, so both come out empty
    // although "00" is a valid code.
    for (const char* c : {"45", "80", "", "0", "101", " 00"})
        EXPECT_EQ(AchaCSTICMS(QString::fromLatin1(c)), cstVazio) << c;
    for (const char* c : {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"})
        EXPECT_EQ(CSOSNParaTexto(AchaCSOSN(QString::fromLatin1(c))), QString::fromLatin1(c)) << c;
    for (const char* c : {"41", "", "999"})
        EXPECT_EQ(AchaCSOSN(QString::fromLatin1(c)), csosnVazio) << c;
    for (const char* c : {"00", "01", "02", "03", "04", "05", "49", "50", "51", "52", "53", "54", "55", "99"})
        EXPECT_EQ(CSTIPIParaTexto(AchaCSTIPI(QString::fromLatin1(c))), QString::fromLatin1(c)) << c;
    // An unknown IPI code becomes 00 and is then indistinguishable from a real 00, so a caller
    // cannot detect it from the result.
    EXPECT_EQ(AchaCSTIPI(QStringLiteral("77")), ipi00);
    for (const char* c : {"01", "09", "49", "56", "60", "67", "70", "75", "98", "99"}) {
        EXPECT_EQ(CSTPISParaTexto(AchaCSTPIS(QString::fromLatin1(c))), QString::fromLatin1(c)) << c;
        EXPECT_EQ(CSTCOFINSParaTexto(AchaCSTCOFINS(QString::fromLatin1(c))), QString::fromLatin1(c)) << c;
    }
    for (const char* c : {"10", "57", "76", "97", ""}) {
        EXPECT_EQ(AchaCSTPIS(QString::fromLatin1(c)), pis01) << c;
        EXPECT_EQ(AchaCSTCOFINS(QString::fromLatin1(c)), cof01) << c;
    }
    EXPECT_EQ(AchaOrig(QStringLiteral("1")), oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(AchaOrig(QStringLiteral("2")), oeEstrangeiraAdquiridaBrasil);
    // Origins 3 and 8 also come out as national: only 1 and 2 have a value of their own in this
    // table.
    for (const char* c : {"0", "3", "8", ""})
        EXPECT_EQ(AchaOrig(QString::fromLatin1(c)), oeNacional) << c;
}

TEST(ContingenciaSVC, EveryStateHasItsService)
{
    const QStringList an{"AC", "AL", "AP", "MG", "PB", "RJ", "RS", "RO", "RR", "SC", "SE", "SP", "TO", "DF"};
    const QStringList rs{"AM", "BA", "CE", "ES", "GO", "MA", "MS", "MT", "PA", "PE", "PI", "PR", "RN"};
    // 14 and 13 make the 26 states and the Federal District. The sum guards against a state
    // dropped from the lists, though not against one replaced by a repeat of another.
    ASSERT_EQ(an.size() + rs.size(), 27);
    for (const QString& uf : an)
        EXPECT_EQ(FormaContingenciaSVC(uf), teSVCAN) << uf.toStdString();
    for (const QString& uf : rs)
        EXPECT_EQ(FormaContingenciaSVC(uf), teSVCRS) << uf.toStdString();
    // Lower case and a trailing space are accepted, unlike in the tax code tables.
    EXPECT_EQ(FormaContingenciaSVC(QStringLiteral("sp ")), teSVCAN);
}

TEST(PartilhaInterestadual, ByTheYearOfTheKeyOrOfTheCalendar)
{
    const struct {
        const char* ano;
        int parte;
    } casos[] = {{"15", 0}, {"16", 40}, {"17", 60}, {"18", 80}, {"19", 100}, {"26", 100}};
    for (const auto& c : casos) {
        // Only the start of a key is built: state 35, the two-digit year, month 03 and the CNPJ.
        // For "16" it begins 351603, and the share of 40 comes from the third and fourth digits.
        const QString chave = QStringLiteral("35") + QString::fromLatin1(c.ano) + QStringLiteral("0311222333000181");
        EXPECT_EQ(ItensNFe::PartilhaPorAnoChave(chave), c.parte) << c.ano;
        EXPECT_EQ(ItensNFe::PartilhaPorAno(2000 + QString::fromLatin1(c.ano).toInt()), c.parte) << c.ano;
    }
    // An empty key has no year to read and gives a share of 0.
    EXPECT_EQ(ItensNFe::PartilhaPorAnoChave(QString()), 0);
}

TEST(TributoAproximado, TruncatedToTheCent)
{
    // 13.45% of 10.01 is 1.346345, which rounding would turn into 1.35. The exact product of the
    // next case must stay at 13.45, not slip to 13.44 through binary fractions, and 10% of 0.29 is
    // 0.029, cut to 0.02.
    EXPECT_EQ(ItensNFe::TributoAproximado(Currency::fromDouble(10.01), 13.45), Currency::fromDouble(1.34));
    EXPECT_EQ(ItensNFe::TributoAproximado(Currency::fromDouble(100), 13.45), Currency::fromDouble(13.45));
    EXPECT_EQ(ItensNFe::TributoAproximado(Currency::fromDouble(0.29), 10), Currency::fromDouble(0.02));
    EXPECT_EQ(ItensNFe::TributoAproximado(Currency::fromDouble(50), 0), Currency());
}

} // namespace
