// The layouts the shipping desk prints the label buffer on, as PDF read back with
// pdftotext -bbox: each text at its place on the page within half a millimetre and
// in its font size.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "shipping/maladirexped.h"
#include "shipping/tfrmetiqcx.h"
#include "shipping/tfrmetiqcx2.h"
#include "shipping/tfrmminuta.h"
#include "shipping/tfrmrbramcort.h"
#include "shipping/tfrmreltransp.h"
#include "shipping/tfrmrexped2.h"
#include "shipping/tfrmrmarendo.h"
#include "shipping/tfrmrpimaco6183.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::shipping;
using nvx::u8;

namespace {

// A word of the PDF: its page (from 1), left and top in millimetres, and its height
// in points.
struct Palavra {
    QString texto;
    int pagina;
    double esquerda, topo, altura;
};

// Exports the report to layout.pdf, has pdftotext write its words to standard output and reads
// that text line by line. Each call writes the same file name in `pasta`. The list returned holds
// its own copies, so a later call does not disturb words already read.
QList<Palavra> palavras(nvx::core::TFrmModRel& r, const QTemporaryDir& pasta)
{
    const QString arquivo = pasta.filePath(QStringLiteral("layout.pdf"));
    // EXPECT and not ASSERT: the ASSERT macros return without a value and so cannot stand in a
    // function that returns a list. After a failed export the reading still runs.
    EXPECT_TRUE(r.QR.exportPdf(arquivo));
    const QString html =
        nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    static const QRegularExpression pagina(QStringLiteral("<page "));
    // xMax is matched but not captured, which leaves the captures as 1 left, 2 top, 3 bottom and 4
    // text.
    static const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Palavra> r2;
    int p = 0;
    // A page's tag comes before its words, so counting the tags as they pass gives the page of
    // each word; starting at 0 makes the first page 1.
    for (const QString& linha : html.split(QLatin1Char('\n'))) {
        if (linha.contains(pagina))
            ++p;
        const auto m = palavra.match(linha);
        if (m.hasMatch()) {
            // Kept in points, because the height is bottom minus top in points while the place is
            // converted to millimetres: 72 points are 25.4 mm.
            const double y0 = m.captured(2).toDouble();
            r2 << Palavra{m.captured(4).replace(QStringLiteral("&amp;"), QStringLiteral("&")), p,
                          m.captured(1).toDouble() * 25.4 / 72, y0 * 25.4 / 72, m.captured(3).toDouble() - y0};
        }
    }
    return r2;
}

// What a layout prints where: the word, its page, its left and top on the page (mm)
// and its font size.
struct Posicao {
    const char* texto;
    int pagina;
    double esquerda, topo, pontos;
};

// Looks each expected word up in two steps: a wide window of 3 mm picks out the right copy of a
// text that repeats from label to label, then half a millimetre judges its place. A word 1 mm off
// is thus reported with its distance instead of as missing.
void confere(const QList<Palavra>& lidas, const std::vector<Posicao>& esperadas)
{
    for (const Posicao& e : esperadas) {
        const QString t = u8(e.texto);
        // The first match in reading order wins. ANA and BETO's labels both print NF: or Caixa: in
        // some layouts, so the window has to stay smaller than the distance between two labels.
        const auto w = std::find_if(lidas.begin(), lidas.end(), [&](const Palavra& p) {
            return p.texto == t && p.pagina == e.pagina && std::abs(p.esquerda - e.esquerda) < 3
                   && std::abs(p.topo - e.topo) < 3;
        });
        // Guards the use of `w` below. It leaves this function alone: the remaining expected words
        // go unchecked, but the calling test carries on.
        ASSERT_NE(w, lidas.end()) << e.texto << " near " << e.esquerda << ", " << e.topo << " on page " << e.pagina;
        EXPECT_NEAR(w->esquerda, e.esquerda, 0.5) << e.texto;
        EXPECT_NEAR(w->topo, e.topo, 0.5) << e.texto;
        // A word's box is the font's ascent and descent high: 1.117 times its size in
        // Arial (Liberation Sans) and nearly so in Times (Liberation Serif).
        EXPECT_NEAR(w->altura / 1.117, e.pontos, 0.5) << e.texto;
    }
}

// Looks on all pages and ignores the place. pdftotext splits at blanks, so `texto` has to be a
// single word.
bool imprime(const QList<Palavra>& lidas, const char* texto)
{
    return std::any_of(lidas.begin(), lidas.end(), [&](const Palavra& p) { return p.texto == u8(texto); });
}

// Gives each test a company row and an open, empty label buffer; the tests append their labels
// with linha() and hand the same buffer to one layout after another.
class RelExpedTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, LTIMBRE1, LTIMBRE2, LTIMBRE3) VALUES "
                            "('001', 'LIVRARIA NORVANE', 'NORVANE', 'AVENIDA', 'PAULISTA')"));
        // Opened after the insert, so that the company row is there to be read.
        dm_->Empr.open();
        AbreMalaDir(dm_->MalaDir);
    }
    void TearDown() override
    {
        // Closed while the base fixture, which provides dm_, is still up.
        dm_->MalaDir.close();
        SistemaTest::TearDown();
    }
    // Appends one label to the buffer. The address, carrier, tracking code and customer code are
    // the same in each row, so a test tells its labels apart by name, invoice, box and country.
    void linha(const QString& nome, const QString& nf, const QString& caixa, const QString& pais = QString())
    {
        nvx::db::Query& m = dm_->MalaDir;
        m.append();
        const std::pair<const char*, QString> campos[] = {
            {"NOME", nome}, {"ENDERECO", QStringLiteral("RUA XV 45")}, {"BAIRRO", QStringLiteral("BATEL")},
            {"CIDADE", QStringLiteral("CURITIBA")}, {"ESTADO", QStringLiteral("PR")}, {"CEP", QStringLiteral("80420-090")},
            {"NF", nf}, {"CAIXA", caixa}, {"ASSIN", QStringLiteral("AGUIA")}, {"PAIS", pais},
            {"RASTREAMENTO", QStringLiteral("AA1BR")}, {"CODIGO", QStringLiteral("C00001")}};
        // An empty value is not written at all: the field stays as append() left it. This is how a
        // test gets a label without invoice or country.
        for (const auto& [campo, valor] : campos)
            if (!valor.isEmpty())
                m[QString::fromLatin1(campo)].setValue(valor);
        m[QStringLiteral("NPED")].setValue(77);
        // Shown by the layout that prints the value as 1.234,50.
        m[QStringLiteral("VALOR")].setValue(1234.5);
        m.post();
    }
    QTemporaryDir pasta;
};

// Three labels fill two columns row by row: ANA left, BETO right, CARLA left in the next band,
// with the place beside CARLA empty.
TEST_P(RelExpedTest, TwoColumnSheetsLeaveTheLastRightLabelEmpty)
{
    linha(QStringLiteral("ANA"), QStringLiteral("11"), QStringLiteral("Caixa: 1/1"));
    linha(QStringLiteral("BETO"), QStringLiteral("12"), QStringLiteral("Caixa: 1/1"));
    linha(QStringLiteral("CARLA"), QString(), QStringLiteral("Caixa: 1/1"));
    {
        // Each layout lives in its own block, so it is gone before the next one runs over the same
        // buffer.
        TFrmRExped2 r(dm_->MalaDir);
        // The expected places follow from the pitch: BETO at 11.76 + 95.25 + 5.08 = 112.09, CARLA
        // at 18.8 + 25.4 = 44.2.
        const auto w = palavras(r, pasta);
        // Left margin 10.16, the second column 95.25 + 5.08 further; top margin 12.7, bands of 25.4.
        confere(w, {{"ANA", 1, 11.76, 18.8, 8}, {"BETO", 1, 112.09, 18.8, 8}, {"CARLA", 1, 11.76, 44.2, 8},
                    {"80420-090", 1, 11.76, 29.9, 8}, {"CURITIBA", 1, 35.86, 29.9, 8}, {"BATEL", 1, 112.09 + 16.5, 24.3, 8}});
        // RUA stands once in each address, so counting it counts the labels.
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == QLatin1String("RUA"); }), 3)
            << "no fourth label";
    }
    {
        TFrmRPimaco6183 r(dm_->MalaDir);
        // The same sum here: 6.0 + 101.3 + 5.08 = 112.38 for BETO, and 23.0 + 50.8 = 73.8 for
        // CARLA.
        const auto w = palavras(r, pasta);
        // Left margin 4, the second column 101.3 + 5.08 further; bands of 50.8.
        confere(w, {{"DESTINATÁRIO:", 1, 6.0, 16.7, 9}, {"ANA", 1, 6.0, 23.0, 9}, {"BETO", 1, 112.38, 23.0, 9},
                    {"CARLA", 1, 6.0, 73.8, 9}, {"Transp:", 1, 6.0, 51.3, 9}, {"AGUIA", 1, 18.0, 51.3, 9},
                    {"Rastreio:", 1, 62.5, 51.3, 9}, {"AA1BR", 1, 76.0, 51.3, 9}, {"Pedido:", 1, 6.0, 56.6, 9},
                    {"NFiscal:", 1, 36.8, 56.6, 9}, {"Valor:", 1, 72.8, 56.6, 9}});
        EXPECT_TRUE(imprime(w, "1.234,50"));
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == u8("DESTINATÁRIO:"); }),
                  3);
    }
    {
        TFrmRMarendo r(dm_->MalaDir);
        const auto w = palavras(r, pasta);
        // This layout puts the street above the name. Its columns are 108.1 - 5.6 = 102.5 apart
        // and its bands 54.0 - 20.1 = 33.9.
        confere(w, {{"RUA", 1, 5.6, 15.3, 9}, {"ANA", 1, 5.6, 20.1, 9}, {"BETO", 1, 108.1, 20.1, 9},
                    {"C00001", 1, 5.6, 24.9, 8}, {"BATEL", 1, 5.6, 30.7, 8}, {"AGUIA", 1, 5.6, 36.2, 8},
                    {"CURITIBA", 1, 5.6, 41.5, 8}, {"CARLA", 1, 5.6, 54.0, 9}});
    }
}

TEST_P(RelExpedTest, OneColumnAndBoxLabels)
{
    linha(QStringLiteral("ANA"), QString(), QStringLiteral("Caixa: 1/2"), QStringLiteral("BRASIL"));
    linha(QStringLiteral("BETO"), QStringLiteral("12"), QStringLiteral("Caixa: 2/2"));
    {
        TFrmRBramcort r(dm_->MalaDir);
        // In a single column BETO keeps the left edge of ANA and moves down by one band of 71.4.
        confere(palavras(r, pasta), {{"DESTINATÁRIO:", 1, 10.88, 29.68, 10}, {"ANA", 1, 10.88, 35.48, 10},
                                     {"CURITIBA", 1, 34.18, 53.98, 10}, {"BETO", 1, 10.88, 35.48 + 71.4, 10}});
    }
    {
        TFrmEtiqCx r(dm_->MalaDir);
        // The sender's lines come from the caller and not from the buffer, so they are set before
        // the export.
        r.LblNome = QStringLiteral("NORVANE");
        r.LblEnd = QStringLiteral("PAULISTA");
        r.LblCepCidUF = QStringLiteral("01310-100");
        const auto w = palavras(r, pasta);
        confere(w, {{"DESTINATÁRIO:", 1, 31.4, 23.5, 14}, {"ANA", 1, 31.4, 32.2, 14}, {"BRASIL", 1, 31.4, 63.7, 14},
                    {"REMETENTE:", 1, 99.7, 104.5, 10}, {"NORVANE", 1, 99.7, 110.8, 10},
                    {"PAULISTA", 1, 99.7, 117.2, 10}, {"01310-100", 1, 99.7, 123.5, 10}, {"Caixa:", 1, 31.4, 112.1, 14},
                    {"BETO", 1, 31.4, 32.2 + 129.1, 14}, {"NF:", 1, 31.7, 119.5 + 129.1, 14}});
        // ANA's row has no NF and BETO's has one, so the caption may appear once in the two
        // labels.
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == QLatin1String("NF:"); }), 1)
            << "the label without invoice prints a blank";
    }
    {
        TFrmEtiqCx2 r(dm_->MalaDir);
        const auto w = palavras(r, pasta);
        // Same left edge as the other box label but bands of 78.3: BETO's invoice caption is
        // expected at 74.3 + 78.3 = 152.6.
        confere(w, {{"CURITIBA", 1, 31.4, 55.8, 14}, {"80420-090", 1, 31.4, 72.4, 14}, {"Caixa:", 1, 139.4, 66.9, 14},
                    {"NF:", 1, 139.4, 74.3 + 78.3, 14}, {"BETO", 1, 31.4, 32.2 + 78.3, 14}});
        EXPECT_FALSE(imprime(w, "REMETENTE:"));
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == QLatin1String("NF:"); }), 1);
    }
}

TEST_P(RelExpedTest, WaybillPerOrderAndTheCarrierList)
{
    // For these layouts the buffer's fields carry other things: CAIXA holds the number of volumes
    // and PAIS the issue date that the waybill prints beside the invoice.
    linha(QStringLiteral("ANA"), QStringLiteral("5001"), QStringLiteral("3"), QStringLiteral("10/03/26"));
    linha(QStringLiteral("BETO"), QString(), QStringLiteral("1"), QStringLiteral("BRASIL"));
    {
        TFrmMinuta r(dm_->MalaDir);
        const auto w = palavras(r, pasta);
        // Margins 9.906; half a page per order.
        confere(w, {{"NORVANE", 1, 16.0, 15.2, 11}, {"DESTINATÁRIO:", 1, 15.5, 42.2, 14}, {"ANA", 1, 15.5, 50.9, 14},
                    {"Transportadora:", 1, 15.5, 96.9, 14}, {"AGUIA", 1, 55.1, 96.9, 14},
                    {"Volume(s):", 1, 15.5, 111.2, 14}, {"3", 1, 48.8, 111.2, 14}, {"NF:", 1, 15.7, 119.4, 14},
                    {"5001", 1, 25.0, 119.4, 14}, {"Local/Data:", 1, 95.6, 110.7, 14},
                    {"Recebido", 1, 95.6, 119.4, 14}, {"BETO", 1, 15.5, 50.9 + 129.1, 14}});
        const auto nf = std::find_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == QLatin1String("5001"); });
        // `nf` is dereferenced in the search below, so a missing invoice number has to end the
        // test here.
        ASSERT_NE(nf, w.end());
        EXPECT_TRUE(std::any_of(w.begin(), w.end(), [&](const Palavra& p) {
            // Compared with the top of the invoice number and not with a fixed place: what counts
            // is that both stand on one line.
            return p.texto == QLatin1String("10/03/26") && std::abs(p.topo - nf->topo) < 0.5;
        })) << "the issue date on the invoice line";
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == QLatin1String("NF:"); }), 1)
            << "the order without invoice prints a blank";
    }
    {
        TFrmRelTransp r(dm_->MalaDir);
        r.QR.title = u8("Etiquetas/Planilha para Expedição");
        r.NomeTransp = QStringLiteral("AGUIA");
        // The total is text given by the caller, here the 3 + 1 volumes of the two rows; the
        // layout is checked for printing it.
        r.Lblqtde = QStringLiteral("4");
        const auto w = palavras(r, pasta);
        // The list's rows are 66.2 - 61.2 = 5 mm apart, and the summary follows the last one, so
        // its expected top depends on there being two rows.
        confere(w, {{"Relação", 1, 99.5, 38.7, 12}, {"Transportadora:", 1, 12.7, 46.7, 10},
                    {"Destinatário", 1, 12.7, 55.7, 9}, {"CEP", 1, 200.6, 55.7, 9}, {"ANA", 1, 12.7, 61.2, 8},
                    {"RUA", 1, 95.2, 61.2, 8}, {"80420-090", 1, 200.6, 61.2, 8}, {"CURITIBA", 1, 216.4, 61.2, 8},
                    {"5001", 1, 261.9, 61.2, 8}, {"BETO", 1, 12.7, 66.2, 8}, {"Quantidade", 1, 12.7, 72.7, 9},
                    {"Local", 1, 67.5, 88.7, 9}, {"Recebido", 1, 173.8, 88.7, 9}});
        EXPECT_TRUE(imprime(w, "AGUIA"));
        // Whole words are compared, so the 45 of the street address does not count as the 4.
        const auto total = std::find_if(w.begin(), w.end(), [](const Palavra& p) { return p.texto == QLatin1String("4"); });
        ASSERT_NE(total, w.end());
        EXPECT_NEAR(total->topo, 72.7, 0.5) << "the batch's volumes on the summary line";
    }
}

} // namespace

// Gives the TEST_P cases above their parameters; without it they would have nothing to run with.
NVX_INSTANTIATE_DB_TEST(RelExpedTest);
