// The label reports over the address-label buffer as PDF, read back by text and by
// their barcodes; the postal-code form and the choice of the label printer.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/report/printers.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "shipping/tfrmetiqcx1.h"
#include "shipping/tfrmetiqdest.h"
#include "shipping/tfrmetiqdest2.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::shipping::TFrmEtiqCx1;
using nvx::shipping::TFrmEtiqDest;
using nvx::shipping::TFrmEtiqDest2;
using nvx::testing::saidaPrograma;
using nvx::u8;

namespace {

// The exported PDF as outside programs see it, so the tests judge the finished file and not the
// state of the report object. paginas stays 0 when pdfinfo gives no page count, a value that no
// test here expects.
struct Pdf {
    QString texto;      // runs of blanks as one
    QString tamanho;    // "Page size" of pdfinfo, in points
    int paginas = 0;
    QStringList barras; // what zbar reads on the first page
};

// Exports the report into the folder and hands the file to pdftotext, pdfinfo, pdftoppm and
// zbarimg in turn. The file names are fixed, so a second call with the same folder reuses them; by
// then the earlier result is already copied into its Pdf. The check on the export is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
Pdf le(nvx::core::TFrmModRel& relatorio, const QTemporaryDir& pasta)
{
    const QString arquivo = pasta.filePath(QStringLiteral("etiqueta.pdf"));
    EXPECT_TRUE(relatorio.QR.exportPdf(arquivo));
    Pdf r;
    // The layout of the page with the runs of blanks taken as one, as pdftotext gives them.
    r.texto = saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Only blanks are joined; line breaks stay, so an expected text has to stand on a single line
    // of the layout. Callers pass their expected texts through simplified() to match, as some are
    // written with two blanks.
    r.texto.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    for (const QString& l : saidaPrograma(QStringLiteral("pdfinfo"), {arquivo}).split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("Pages:")))
            r.paginas = l.mid(6).trimmed().toInt();
        // Keeps the first three words after the label: "612 x 792 pts (letter)" becomes "612 x
        // 792".
        if (l.startsWith(QLatin1String("Page size:")))
            r.tamanho = l.mid(10).trimmed().section(QLatin1Char(' '), 0, 2);
    }
    const QString imagem = pasta.filePath(QStringLiteral("pagina"));
    // With -singlefile pdftoppm adds no page number to the name, so the image is exactly the
    // pagina.png that zbarimg opens next.
    saidaPrograma(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   arquivo, imagem});
    // zbarimg writes one line per symbol as type:data; skipping empty parts drops the piece after
    // the final line break.
    r.barras = saidaPrograma(QStringLiteral("zbarimg"), {QStringLiteral("-q"), imagem + QStringLiteral(".png")})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted as text, so the comparison does not depend on the order in which the symbols were
    // found: "CODE-128:4321" comes before "CODE-128:80420090" because 4 sorts before 8.
    r.barras.sort();
    return r;
}

// Runs the reports over the MalaDir query of the data module. The base SetUp comes first and the
// base TearDown last, so the query is handled only in between.
class EtiquetasRelTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        db::Query& m = dm_->MalaDir;
        m.close();
        m.setFiltered(false);
        // The condition is never true: the query brings the columns of maladir and no rows, so the
        // rows a report prints are those a test adds with linha().
        m.setSql(QStringLiteral("select * from maladir where 1=0"));
        m.setCachedUpdates(true);
        m.open();
    }
    void TearDown() override
    {
        dm_->MalaDir.close();
        // The printer list is set through a free function and not held by the fixture, so the list
        // from one test is emptied here before the next one runs.
        nvx::report::setInstalledPrinters({});
        SistemaTest::TearDown();
    }
    // Adds one row, which the reports turn into one label. The postal code goes in just as given,
    // so any cleaning of it seen in the PDF was done by the report.
    void linha(const QString& nome, const QString& cep, const QString& nf, int nped)
    {
        db::Query& m = dm_->MalaDir;
        m.append();
        m[QStringLiteral("NOME")].setValue(nome);
        m[QStringLiteral("ENDERECO")].setValue(QStringLiteral("RUA XV DE NOVEMBRO 45 SALA 3"));
        m[QStringLiteral("BAIRRO")].setValue(QStringLiteral("BATEL"));
        m[QStringLiteral("CIDADE")].setValue(QStringLiteral("CURITIBA"));
        m[QStringLiteral("ESTADO")].setValue(QStringLiteral("PR"));
        m[QStringLiteral("CEP")].setValue(cep);
        m[QStringLiteral("NF")].setValue(nf);
        m[QStringLiteral("NPED")].setValue(nped);
        m[QStringLiteral("ASSIN")].setValue(u8("TRANSPORTADORA ÁGUIA"));
        m.post();
    }
    QTemporaryDir pasta;
};

} // namespace

TEST_P(EtiquetasRelTest, EtiquetasDeDestinatarioNosDoisTamanhos)
{
    // The point in the postal code is deliberate input: the text must show 80420-090 and the
    // barcode must hold only 80420090.
    linha(u8("MARIA CONCEIÇÃO"), QStringLiteral("80420.090"), QStringLiteral("4321"), 77);
    const QStringList textos{u8("DESTINATÁRIO"), QStringLiteral("Pedido:"), QStringLiteral("77"),
                             u8("MARIA CONCEIÇÃO"), QStringLiteral("RUA XV DE NOVEMBRO 45 SALA 3"),
                             QStringLiteral("BATEL"), QStringLiteral("80420-090"), QStringLiteral("CURITIBA - PR"),
                             u8("TRANSPORTADORA ÁGUIA"), QStringLiteral("NF:"), QStringLiteral("4321"),
                             QStringLiteral("CEP:"), QStringLiteral("Nota Fiscal:")};
    struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TFrmEtiqDest>()> cria;
        QString tamanho;
    };
    // The sizes are centimetres in points of 1/72 inch, rounded: 10 / 2.54 * 72 = 283.5, 15 cm
    // gives 425.2 and 7.5 cm gives 212.6, hence 213.
    const std::vector<Caso> casos{
        {"10 x 15 cm", [&] { return std::make_unique<TFrmEtiqDest>(dm_->MalaDir); }, QStringLiteral("283 x 425")},
        {"10 x 7,5 cm", [&] { return std::make_unique<TFrmEtiqDest2>(dm_->MalaDir); }, QStringLiteral("283 x 213")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto r = c.cria();
        r->QR.title = QStringLiteral("Atendimento ao Cliente");
        const Pdf pdf = le(*r, pasta);
        EXPECT_EQ(pdf.paginas, 1);
        EXPECT_EQ(pdf.tamanho, c.tamanho);
        for (const QString& t : textos)
            EXPECT_TRUE(pdf.texto.contains(t.simplified())) << t.toStdString() << "\n" << pdf.texto.toStdString();
        EXPECT_EQ(pdf.barras, QStringList({QStringLiteral("CODE-128:4321"), QStringLiteral("CODE-128:80420090")}))
            << "the postal code's eight digits and the invoice";
    }
}

TEST_P(EtiquetasRelTest, UmaEtiquetaPorLinhaENotaVaziaSemCodigoDeBarras)
{
    // The row without an invoice goes first because le() reads barcodes from the first page only;
    // the 99 of the second row is therefore not among them.
    linha(QStringLiteral("ANA"), QStringLiteral("80010-000"), QString(), 1);
    linha(QStringLiteral("BETO"), QStringLiteral("80010-000"), QStringLiteral("99"), 2);
    TFrmEtiqDest r(dm_->MalaDir);
    const Pdf pdf = le(r, pasta);
    EXPECT_EQ(pdf.paginas, 2);
    EXPECT_EQ(pdf.barras, QStringList{QStringLiteral("CODE-128:80010000")}) << "no invoice, no invoice barcode";
    EXPECT_TRUE(pdf.texto.contains(QStringLiteral("NF:")));
}

// A plain TEST, as FormataCep is static and needs neither a database nor a report object.
TEST(FormataCep, CincoDigitosTracoETres)
{
    // Whatever the separator, the first five digits go before the dash and up to three after it.
    // Short input is not padded: "8042009" gives "80420-09", and the dash is there even for an
    // empty code.
    const std::pair<const char*, const char*> casos[] = {
        {"80420-090", "80420-090"}, {"80420.090", "80420-090"}, {"80420090", "80420-090"},
        {"1234", "1234-"},          {"8042009", "80420-09"},    {"", "-"},
    };
    for (const auto& [cep, esperado] : casos)
        EXPECT_EQ(TFrmEtiqDest::FormataCep(QString::fromLatin1(cep)), QString::fromLatin1(esperado)) << cep;
}

TEST_P(EtiquetasRelTest, EtiquetaDeCaixaComRemetente)
{
    // The row says JOAO while the member set below says JOÃO DA SILVA; finding the latter in the
    // PDF shows that the addressee comes from the members and not from the row.
    linha(QStringLiteral("JOAO"), QStringLiteral("80010-000"), QStringLiteral("4321"), 900);
    TFrmEtiqCx1 r(dm_->MalaDir);
    r.NOME = u8("JOÃO DA SILVA");
    r.ENDERECO = QStringLiteral("RUA DAS FLORES 100");
    r.CEPCIDUF = QStringLiteral("80010-000  CURITIBA  PR  BRASIL");
    r.LblNome = QStringLiteral("LIVRARIA NORVANE LTDA");
    r.LblEnd = QStringLiteral("AV PAULISTA  1000  CONJ 12");
    r.LblCepCidUF = u8("01310-100  SÃO PAULO - SP");
    r.NFISCAL = QStringLiteral("NF: 4321");
    const Pdf pdf = le(r, pasta);
    EXPECT_EQ(pdf.paginas, 1);
    // 612 / 72 = 8.5 and 792 / 72 = 11 inches.
    EXPECT_EQ(pdf.tamanho, QStringLiteral("612 x 792")) << "Letter";
    for (const QString& t : {u8("DESTINATÁRIO:"), u8("JOÃO DA SILVA"), QStringLiteral("RUA DAS FLORES 100"),
                             QStringLiteral("80010-000  CURITIBA  PR  BRASIL"), QStringLiteral("Caixa 1/1"),
                             QStringLiteral("NF: 4321"), QStringLiteral("REMETENTE:"),
                             QStringLiteral("LIVRARIA NORVANE LTDA"), QStringLiteral("AV PAULISTA  1000  CONJ 12"),
                             u8("01310-100  SÃO PAULO - SP")})
        EXPECT_TRUE(pdf.texto.contains(t.simplified())) << t.toStdString() << "\n" << pdf.texto.toStdString();
}

TEST_P(EtiquetasRelTest, AImpressoraDeEtiquetasPeloNome)
{
    nvx::report::setInstalledPrinters([] {
        return QStringList{QStringLiteral("HP Laser"), QStringLiteral("Zebra Expedicao"),
                           QStringLiteral("Zebra Expedicao 2"), QStringLiteral("Argox")};
    });
    // The setting belongs to the global principal() and outlives the test, so it is put back at
    // the end.
    const QString antes = core::principal().vImpEtiq;
    // The setting is matched against part of a printer's name. "Zebra" fits two printers and the
    // later one wins; a name that fits none, or an empty setting, gives the first printer of the
    // list.
    const std::pair<const char*, const char*> casos[] = {
        {"Zebra", "Zebra Expedicao 2"}, {"Argox", "Argox"}, {"Bematech", "HP Laser"}, {"", "HP Laser"}};
    for (const auto& [ajuste, impressora] : casos) {
        core::principal().vImpEtiq = QString::fromLatin1(ajuste);
        // Both reports are built anew after the setting changes, so the result holds whether the
        // printer is chosen at construction or on the call.
        TFrmEtiqDest2 d(dm_->MalaDir);
        TFrmEtiqCx1 c(dm_->MalaDir);
        EXPECT_EQ(d.printerName(), QString::fromLatin1(impressora)) << ajuste;
        EXPECT_EQ(c.printerName(), QString::fromLatin1(impressora)) << ajuste;
    }
    core::principal().vImpEtiq = antes;
}

// Supplies the parameters for the TEST_P cases above; gtest runs none of them without an
// instantiation.
NVX_INSTANTIATE_DB_TEST(EtiquetasRelTest);
