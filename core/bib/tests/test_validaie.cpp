// Tests of the state-registration check: every published vector of the 27
// states, the ignored punctuation, the accepted empty and exempt texts, and
// the refusal message.
#include "core/bib/validaie.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <map>

namespace {

// One row of the vectors file: the state code, the number as text with its leading zeros kept, and
// the expected verdict.
struct Vetor {
    QString uf, numero;
    bool valido;
};

// A file that cannot be opened gives an empty list, not an error; the count check in the test
// below is what turns that into a failure.
std::vector<Vetor> lerVetores()
{
    std::vector<Vetor> v;
    QFile f(QStringLiteral(NVX_IE_VECTORS));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return v;
    QTextStream in(&f);
    in.readLine(); // header
    while (!in.atEnd()) {
        // Rows are tab-separated. One without exactly three columns is dropped here and shows up
        // only as a wrong total.
        const QStringList c = in.readLine().split(u'\t');
        if (c.size() == 3)
            v.push_back({c[0], c[1], c[2] == u"1"});
    }
    return v;
}

TEST(ValidaIE, AgreesWithEveryPublishedVector)
{
    const auto vetores = lerVetores();
    // ASSERT ends the test here, so an empty or short list cannot pass by running few comparisons
    // or none.
    ASSERT_EQ(vetores.size(), 810u);
    std::map<QString, int> porEstado;
    for (const auto& v : vetores) {
        EXPECT_EQ(DVs::ValidaIE(v.numero, v.uf), v.valido) << v.uf.toStdString() << " " << v.numero.toStdString();
        ++porEstado[v.uf];
    }
    // The map holds one key per distinct state code, so a state left out of the file fails even
    // when the total is right.
    EXPECT_EQ(porEstado.size(), 27u);
}

TEST(ValidaIE, IgnoresPunctuationAndAcceptsEmptyAndExempt)
{
    struct Caso {
        const char* inscricao;
        const char* uf;
        bool valido;
    } casos[] = {
        {"", "SP", true},
        {"   ", "MG", true},
        {"ISENTO", "RJ", true},
        {"isento", "RJ", true},
        {"110.042.490.114", "SP", true},
        {"110042490114", "sp", true},
        {"P-01100424.3/002", "SP", true},
        {"P011004243002", "RJ", false},
        {"11004249011X", "SP", false},
        {"110042490114", "XX", false},
        {"110042490114", "", false},
        {"0623079040081", "MG", true},
        {"062.307.904/0081", "MG", true},
        // Forms the vectors do not hold: Pernambuco's old 14 digits and eFisco's 9,
        // Rondônia's old 9 digits.
        {"18.1.001.0000004-9", "PE", true},
        {"18.1.001.0000004-8", "PE", false},
        {"0321418-40", "PE", true},
        {"0321418-41", "PE", false},
        {"101.62521-3", "RO", true},
        {"101.62521-4", "RO", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DVs::ValidaIE(QString::fromUtf8(c.inscricao), QString::fromUtf8(c.uf)), c.valido)
            << c.inscricao << " " << c.uf;
}

TEST(ValidaIE, RefusalNamesTheState)
{
    QString msg;
    // The weighted sum of the first eleven digits is 125, and 125 % 11 = 4, so a final 5 is
    // refused and a final 4 accepted.
    EXPECT_FALSE(DVs::ValidaIE(QStringLiteral("110042490115"), QStringLiteral("SP"), &msg));
    EXPECT_EQ(msg, QString::fromUtf8("Inscrição Estadual inválida para o estado SP"));
    // ValidaIE writes the message only on refusal, so the old text must go before the accepted
    // case can show that nothing was written.
    msg.clear();
    EXPECT_TRUE(DVs::ValidaIE(QStringLiteral("110042490114"), QStringLiteral("SP"), &msg));
    EXPECT_TRUE(msg.isEmpty());
}

} // namespace
