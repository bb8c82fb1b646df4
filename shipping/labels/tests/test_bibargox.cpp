// The Argox driver stand-in: the job of one shipping label and of a row of product cells.
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "shipping/labels/bibargox.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tests/fakedevice.h"
#include "shipping/labels/tests/golden.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::labels;
using namespace nvx::labels::testing;
using nvx::u8;

namespace {

// The graphics of a job: name and hexadecimal rows, in load order.
struct Grafico {
    QByteArray nome;
    QList<QByteArray> linhas;
};

// Splits a job into its graphic loads and its label part (from STX "L").
QList<Grafico> graficos(const QByteArray& job, QByteArray& rotulo)
{
    // Graphic loads come before this mark and the label's records after it; `rotulo` keeps the
    // mark itself.
    const qsizetype inicio = job.indexOf("\x02L\r");
    rotulo = job.mid(inicio);
    QList<Grafico> g;
    // STX and "IAF" open a graphic, and the rest of that line is its name. Rows starting with "80"
    // go to the graphic opened last; the closing "FFFF" matches neither test and is dropped.
    for (const QByteArray& linha : job.left(inicio).split('\r')) {
        if (linha.startsWith("\x02IAF"))
            g.append({linha.mid(4), {}});
        else if (linha.startsWith("80") && !g.isEmpty())
            g.last().linhas << linha;
    }
    return g;
}

// A row is "80", two hexadecimal digits of byte count and then the data, so four characters are
// skipped. In "8002AAA0" the data is AAA0, and one digit other than 0 is enough.
bool temTinta(const Grafico& g)
{
    for (const QByteArray& l : g.linhas)
        if (l.mid(4).count('0') != l.size() - 4)
            return true;
    return false;
}

// Runs the real WinPpla over the recording transport, so what BibArgox prints ends up in `g.jobs`.
// The driver outlives a single call and its device refers to `g`, which is why TearDown removes it
// before `g` is destroyed.
class Driver : public ::testing::Test {
protected:
    Gravacao g;
    QTemporaryDir pasta;
    void SetUp() override
    {
        nvx::testing::ensureApplication();
        nvx::core::principal().Dirdados = pasta.path() + QLatin1Char('/');
        nvx::core::principal().vImpEtiq = QStringLiteral("Argox OS214");
        BibArgox::setDriver(std::make_unique<WinPpla>(std::make_unique<FakeDevice>(g)));
    }
    void TearDown() override { BibArgox::setDriver(nullptr); }
};

} // namespace

TEST_F(Driver, OneShippingLabelIsOneJobWithItsTextsAsGraphics)
{
    // Copied before printing, because the job is expected to open with this logo as a graphic.
    ASSERT_TRUE(QFile::copy(dadosTeste("logo_etiq.bmp"), pasta.filePath("logo_etiq.bmp")));
    BibArgox::ImprimeEtiquetaArgox(u8("JOSÉ DA SILVA"), QStringLiteral("RUA DAS FLORES, 100"),
                                   QStringLiteral("CENTRO"), QStringLiteral("01310-100 SAO PAULO SP"),
                                   QStringLiteral("01310100"), QStringLiteral("LIVRARIA NORVANE"),
                                   QStringLiteral("AV PAULISTA, 1000"), QStringLiteral("01310-100 SAO PAULO SP"),
                                   QStringLiteral("16345"), QStringLiteral("CORREIOS"), QStringLiteral("1,5"));
    ASSERT_EQ(g.jobs.size(), 1);
    EXPECT_EQ(g.portas, QStringList{QStringLiteral("RAW:Argox OS214")});
    QByteArray rotulo;
    const QList<Grafico> gs = graficos(g.jobs[0], rotulo);
    comparaLinhas(rotulo, referencia("argox_driver.ppla"));

    // The logo and ten texts.
    ASSERT_EQ(gs.size(), 11);
    EXPECT_EQ(gs[0].nome, QByteArray("LOGOETIQBMP"));
    EXPECT_EQ(gs[0].linhas, (QList<QByteArray>{"8002AAA0", "80020F00", "8002F0F0"})) << "black pixels print";
    const QList<QByteArray> nomes = {"A0", "A1", "A2", "AA", "AB", "AC", "AD", "AE", "AF", "AG"};
    // Starts at 1 because gs[0] is the logo, hence nomes[i - 1]. The heights agree with 203 dots
    // per inch: 0.25 x 203 = 50.75, rounded to 51, and 0.30 x 203 = 60.9, rounded to 61.
    for (int i = 1; i < gs.size(); ++i) {
        EXPECT_EQ(gs[i].nome, nomes[i - 1]);
        // Lines 25 hundredths of an inch high are 51 dots; the heading, 30, is 61.
        EXPECT_EQ(gs[i].linhas.size(), gs[i].nome == "AA" ? 61 : 51) << gs[i].nome.toStdString();
        EXPECT_TRUE(temTinta(gs[i])) << gs[i].nome.toStdString();
    }
    // The longer text is the wider picture.
    EXPECT_GT(gs[5].linhas[0].size(), gs[7].linhas[0].size()) << "JOSE DA SILVA against CENTRO";
}

TEST_F(Driver, BlankFieldsAndAMissingLogoAreLeftOut)
{
    // The postal code is a single space, so a field of blanks is tried as well as empty ones.
    BibArgox::ImprimeEtiquetaArgox(QStringLiteral("ANA"), {}, {}, {}, QStringLiteral(" "), {}, {}, {},
                                   QStringLiteral("61345"), {}, {});
    ASSERT_EQ(g.jobs.size(), 1);
    QByteArray rotulo;
    const QList<Grafico> gs = graficos(g.jobs[0], rotulo);
    QList<QByteArray> nomes;
    for (const Grafico& x : gs)
        nomes << x.nome;
    // Of the ten texts of a full label, A0 to A2 and AC to AE have blank fields here and are not
    // loaded at all.
    EXPECT_EQ(nomes, (QList<QByteArray>{"AA", "AB", "AF", "AG"}));
    EXPECT_FALSE(rotulo.contains("0114005101")) << "no postal-code barcode";
    // The 15 characters before the data end in vertical 0114 and horizontal 0610.
    EXPECT_TRUE(rotulo.contains("\r1A001020114061061345\r")) << "61345 unchanged";
}

TEST_F(Driver, ProductCellsSplitTheirTitlesAndTheRowIsFlushed)
{
    // 30 characters with a blank after the 11th, so this title takes two lines; the next one fits
    // on one.
    BibArgox::ImprimeCodBarrasArgox(1, 142, QStringLiteral("ABCDEFGHIJK LMNOPQRSTUVWXYZ012"), QStringLiteral("12345"));
    BibArgox::ImprimeCodBarrasArgox(2, 142, QStringLiteral("DOM CASMURRO"), QStringLiteral("67890"));
    // Columns 1 and 2 only collect; the unfinished row goes out with FinalizaCodBarrasArgox.
    EXPECT_TRUE(g.jobs.isEmpty());
    BibArgox::FinalizaCodBarrasArgox();
    ASSERT_EQ(g.jobs.size(), 1);
    QByteArray rotulo;
    const QList<Grafico> gs = graficos(g.jobs[0], rotulo);
    comparaLinhas(rotulo, referencia("argox_driver_cb.ppla"));
    // Two pictures for the first title and one for the second.
    ASSERT_EQ(gs.size(), 3);
    EXPECT_EQ(gs[0].linhas.size(), 41);

    // Column 3 prints by itself; a title without blanks is cut at 25.
    g.jobs.clear();
    BibArgox::ImprimeCodBarrasArgox(1, 142, QStringLiteral("A"), QStringLiteral("1"));
    BibArgox::ImprimeCodBarrasArgox(2, 142, QStringLiteral("B"), QStringLiteral("2"));
    BibArgox::ImprimeCodBarrasArgox(3, 142, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), QStringLiteral("3"));
    ASSERT_EQ(g.jobs.size(), 1);
    const QList<Grafico> tres = graficos(g.jobs[0], rotulo);
    // One picture each for A and B, and two for the third title: 25 characters, then "Z0123".
    ASSERT_EQ(tres.size(), 4);
    EXPECT_EQ(tres[2].nome, QByteArray("AF"));
    EXPECT_EQ(tres[3].nome, QByteArray("AG"));
    // Both lines of the title start at horizontal 0734, at verticals 0170 and 0140.
    EXPECT_TRUE(rotulo.contains("\r1Y0100001700734AF\r1Y0100001400734AG\r")) << rotulo.toStdString();
    EXPECT_GT(tres[2].linhas[0].size(), tres[3].linhas[0].size()) << "25 characters against 5";
}

// FakeDevice raises `recusa` on activation, and its text must reach the caller unchanged.
TEST_F(Driver, APrinterThatIsNotFoundIsReported)
{
    g.recusa = u8("Impressora não encontrada [Argox OS214]");
    try {
        BibArgox::ImprimeEtiquetaArgox(QStringLiteral("ANA"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        FAIL();
    } catch (const ENvETQ& e) {
        EXPECT_EQ(e.message(), g.recusa);
    }
    EXPECT_THROW(BibArgox::ImprimeCodBarrasArgox(1, 142, QStringLiteral("A"), QStringLiteral("1\r2")), ENvETQ);
}
