// The routines that apply the report options to the banded fiscal layouts.
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/base/tnvdfereport.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/trlreport.h"
#include "platform/report/report.h"
#include "platform/report/reportelement.h"
#include "platform/testing/screendriver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;

namespace {

// Adds nothing to TNvDFeReport; each test builds its own and sets just the options its case
// depends on, so the others stay at their defaults.
class Opcoes : public TNvDFeReport {};

// Fonts are measured as the screen (96 dpi) measures them.
class DFeReportFortes : public ::testing::Test {
protected:
    // Qt needs the application object before fonts can be measured, and several tests here use
    // QFontMetricsF. Once for the whole suite is enough.
    static void SetUpTestSuite() { nvx::testing::ensureApplication(); }
};

// Returns the message of an ENvDFeException, or a null string when f ends without raising, so
// comparing with a non-empty text also fails when the error is missing. Exceptions of other types
// pass through and fail the test.
QString MensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const nfe::ENvDFeException& e) {
        return e.mensagem();
    }
    return QString();
}

// Encodes a plain red image as PNG in memory. The size is the parameter because the logo test
// tells by the width which source was loaded.
QByteArray Png(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

TEST_F(DFeReportFortes, AjustarReportEMargens)
{
    // ShowProgress follows MostraStatus. PrintDialog needs MostraSetup without MostraPreview: the
    // second case asks for both and gets no dialog. A blank printer name and zero copies leave the
    // report as it was, hence "Anterior" and 5 there, while one copy in the third case does
    // replace the 5.
    struct Caso {
        bool status, setup, preview;
        const char* impressora;
        int copias;
        bool progresso, dialogo;
        const char* fila;
        int copiasReport;
    } casos[] = {
        {true, true, false, "Balcao", 2, true, true, "Balcao", 2},
        {false, true, true, "  ", 0, false, false, "Anterior", 5},
        {true, false, false, "", 1, true, false, "Anterior", 1},
    };
    for (const Caso& c : casos) {
        Opcoes o;
        o.MostraStatus = c.status;
        o.MostraSetup = c.setup;
        o.MostraPreview = c.preview;
        o.Impressora = QString::fromUtf8(c.impressora);
        o.SetNumCopias(c.copias);
        TRLReport r;
        // Printer and copies get values of their own first, so that a setting left alone can be
        // told from one that was overwritten.
        r.printerName = QStringLiteral("Anterior");
        r.copies = 5;
        TDFeReportFortes::AjustarReport(r, o);
        EXPECT_EQ(r.ShowProgress, c.progresso) << c.impressora;
        EXPECT_EQ(r.PrintDialog, c.dialogo) << c.impressora;
        EXPECT_EQ(r.printerName, QString::fromUtf8(c.fila));
        EXPECT_EQ(r.copies, c.copiasReport) << c.impressora;
    }

    Opcoes o;
    // Margins are given in millimetres and kept in 96 dpi pixels, without rounding: 25.4 mm is one
    // inch, so 96; 12.7 mm gives 48; 2.54 mm gives 9.6, a fraction that needs the tolerance below.
    o.SetMargemEsquerda(25.4);
    o.SetMargemSuperior(0);
    o.SetMargemDireita(12.7);
    o.SetMargemInferior(2.54);
    TRLReport r;
    TDFeReportFortes::AjustarMargem(r, o);
    EXPECT_DOUBLE_EQ(r.margins.left(), 96);
    EXPECT_DOUBLE_EQ(r.margins.top(), 0);
    EXPECT_DOUBLE_EQ(r.margins.right(), 48);
    EXPECT_NEAR(r.margins.bottom(), 9.6, 1e-9);
}

TEST_F(DFeReportFortes, FiltroPDFRecusaNomeEmBrancoEPastaQueNaoSeCria)
{
    QTemporaryDir dir;
    Opcoes o;
    o.MostraStatus = false;
    TRLPDFFilter filtro;
    // A name already in the filter shows whether a refused call touches it; it is checked after
    // both refusals.
    filtro.FileName = QStringLiteral("anterior.pdf");
    // A name made only of blanks counts as no name, so the trimming comes before the test for
    // empty.
    EXPECT_EQ(MensagemDe([&] { TDFeReportFortes::AjustarFiltroPDF(filtro, o, QStringLiteral("   ")); }),
              QString::fromUtf8("Erro ao gerar PDF. Arquivo não informado"));

    // A folder below an ordinary file cannot be made: nothing is created.
    const QString arquivo = dir.filePath(QStringLiteral("arquivo.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texto");
    f.close();
    const QString pasta = arquivo + QStringLiteral("/sub");
    // The message names the folder, not the whole file name that was asked for.
    EXPECT_EQ(MensagemDe([&] { TDFeReportFortes::AjustarFiltroPDF(filtro, o, pasta + QStringLiteral("/x.pdf")); }),
              QString::fromUtf8("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(pasta));
    EXPECT_EQ(filtro.FileName, QStringLiteral("anterior.pdf"));

    // A missing folder is made, the name trimmed, the progress window as the options say.
    const QString nome = dir.filePath(QStringLiteral("novo/pasta/nota.pdf"));
    TDFeReportFortes::AjustarFiltroPDF(filtro, o, QStringLiteral("  ") + nome + QStringLiteral(" "));
    EXPECT_EQ(filtro.FileName, nome);
    EXPECT_FALSE(filtro.ShowProgress);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("novo/pasta"))).isDir());
}

// The pages go to the file whole or not at all: a name that cannot take the
// file raises, and leaves nothing behind in the folder.
TEST_F(DFeReportFortes, PDFQueNaoSeGravaNaoDeixaNada)
{
    QTemporaryDir dir;
    TRLReport r;
    // One band with one label is enough to give a page. The report is prepared once and both calls
    // to Gerar below use it, so the second can fail only because of its file name.
    r.band(report::BandKind::Title, QStringLiteral("T"), 20).addLabel(QStringLiteral("L"), {0, 0, 100, 20},
                                                                     QStringLiteral("Nota"));
    ASSERT_TRUE(r.Preparar());
    TRLPDFFilter filtro;
    filtro.ShowProgress = false;
    filtro.FileName = dir.filePath(QStringLiteral("nota.pdf"));
    filtro.Gerar(r);
    EXPECT_TRUE(QFile(filtro.FileName).size() > 0);

    // A folder already holds the name pasta.pdf, so no file can be written under it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.pdf")));
    filtro.FileName = dir.filePath(QStringLiteral("pasta.pdf"));
    EXPECT_EQ(MensagemDe([&] { filtro.Gerar(r); }),
              QString::fromUtf8("Erro ao gerar PDF. Não foi possível gravar o arquivo %1").arg(filtro.FileName));
    // Hidden files are listed too, so that a temporary file left under a dotted name would show.
    // The folder pasta.pdf is not a file and stays out of the list, which leaves only the first
    // PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("nota.pdf")});
}

TEST_F(DFeReportFortes, FiltroPDFSemPastaVaiParaAPastaDoPrograma)
{
    QTemporaryDir dir;
    // NVX_HOME stands for the program's folder here. It must be set before the filter is adjusted,
    // and it is removed straight afterwards because the environment is shared by the whole process
    // and would reach the tests that follow.
    qputenv("NVX_HOME", dir.path().toUtf8());
    Opcoes o;
    TRLPDFFilter filtro;
    TDFeReportFortes::AjustarFiltroPDF(filtro, o, QStringLiteral("nota.pdf"));
    qunsetenv("NVX_HOME");
    EXPECT_EQ(QFileInfo(filtro.FileName).absoluteFilePath(), QDir(dir.path()).absoluteFilePath("nota.pdf"));
    EXPECT_TRUE(filtro.ShowProgress);
}

TEST_F(DFeReportFortes, CarregarLogo)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Png(30, 20));
    f.close();
    const QString texto = dir.filePath(QStringLiteral("logo.txt"));
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("nada de imagem");
    t.close();
    struct Caso {
        const char* nome;
        // The logo text may be a path or the image's own bytes. fromLatin1 turns each byte into
        // one character, so the PNG survives inside a QString. The widths 30 and 12 differ from
        // each other and from the 5 of the previous image, which shows where the picture came
        // from.
        QString logo;
        bool carregou;
        int largura;
    } casos[] = {
        {"em branco", QStringLiteral("  "), false, 0},
        {"arquivo", png, true, 30},
        {"dados da imagem no texto", QString::fromLatin1(Png(12, 8)), true, 12},
        {"texto que não é imagem", QStringLiteral("C:\\logos\\naoexiste.bmp"), false, 0},
        {"arquivo que não é imagem", texto, false, 0},
    };
    for (const Caso& c : casos) {
        QImage imagem(5, 5, QImage::Format_RGB32);   // a previous logo is always cleared
        EXPECT_EQ(TDFeReportFortes::CarregarLogo(imagem, c.logo), c.carregou) << c.nome;
        // A failed load must leave a null image, not the old 5 by 5 one.
        EXPECT_EQ(imagem.isNull(), !c.carregou) << c.nome;
        if (c.carregou)
            EXPECT_EQ(imagem.width(), c.largura) << c.nome;
    }
}

TEST_F(DFeReportFortes, DiminuirFonteSeNecessario)
{
    const report::ReportContext ctx;
    const QString longo = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    struct Caso {
        const char* nome;
        QString texto;
        // An esperado of -1 means that the size depends on the font's metrics and is checked by
        // measuring. In the last case a minimum of 0 is raised to 1, so the shrinking still stops
        // at a valid point size.
        int largura, minimo, esperado;
    } casos[] = {
        {"cabe", QStringLiteral("curto"), 200, 5, 9},
        {"diminui até caber", longo, 260, 5, -1},
        {"nunca abaixo do mínimo", longo, 40, 5, 5},
        {"mínimo ao menos 1", longo, 2, 0, 1},
    };
    for (const Caso& c : casos) {
        report::ReportElement memo(report::ReportElement::Kind::Text, QStringLiteral("m"),
                                   QRectF(0, 0, c.largura, 12));
        memo.font = FonteSans(9);
        const QString texto = c.texto;
        memo.value = [texto](const report::ReportContext&) { return QVariant(texto); };
        TDFeReportFortes::DiminuirFonteSeNecessario(memo, c.minimo, ctx);
        if (c.esperado > 0) {
            EXPECT_EQ(PontosRL(memo.font), c.esperado) << c.nome;
            continue;
        }
        // The first size that fits: one point more did not.
        EXPECT_LT(PontosRL(memo.font), 9) << c.nome;
        EXPECT_LE(QFontMetricsF(memo.font).horizontalAdvance(longo), c.largura) << c.nome;
        // Measures the same text one point larger: if that also fitted, the font would have been
        // reduced further than needed.
        QFont maior = memo.font;
        DefinirPontosRL(maior, PontosRL(memo.font) + 1);
        EXPECT_GT(QFontMetricsF(maior).horizontalAdvance(longo), c.largura) << c.nome;
    }
}

TEST_F(DFeReportFortes, EspacejarTextoGraficoOcupaALinha)
{
    // With a fixed-width font each added blank widens the line by the same step, which is what
    // makes the check with one more character below exact.
    QFont fonte(QStringLiteral("Liberation Mono"));
    fonte.setPixelSize(9);
    const QFontMetricsF medidas(fonte);
    const QString texto = QStringLiteral("|2|UN X 10,00|20,00");
    for (int largura : {120, 200, 282}) {
        const QString linha = TDFeReportFortes::EspacejarTextoGrafico(texto, largura, fonte);
        // The comparison is strict: a line exactly as wide as the room counts as not fitting.
        EXPECT_LT(medidas.horizontalAdvance(linha), largura) << largura;
        // One character more would not fit: the line is as wide as the room allows.
        EXPECT_GE(medidas.horizontalAdvance(linha + QLatin1Char(' ')), largura) << largura;
        EXPECT_TRUE(linha.endsWith(QStringLiteral("20,00"))) << linha.toStdString();
        EXPECT_TRUE(linha.contains(QStringLiteral("UN X 10,00"))) << linha.toStdString();
        EXPECT_FALSE(linha.contains(QLatin1Char('|'))) << linha.toStdString();
    }
    // No room: the text as long as it is, its separators turned into blanks.
    EXPECT_EQ(TDFeReportFortes::EspacejarTextoGrafico(QStringLiteral("a|b"), 1, fonte).size(), 3);
}

TEST_F(DFeReportFortes, AjustarLogo)
{
    // The box is replaced when Dimensionar is set or Esticar is not; the first case has neither
    // condition and keeps its designed place and size. Once replaced, the box starts at 0,0, takes
    // Largura and Altura as they are, even a width of 0, and the image is centred.
    struct Caso {
        bool dimensionar, esticar;
        int altura, largura;
        bool centrado;
        QRectF caixa;
    } casos[] = {
        {false, true, 0, 0, false, QRectF(1, 2, 77, 50)},
        {true, true, 40, 0, true, QRectF(0, 0, 0, 40)},
        {false, false, 30, 90, true, QRectF(0, 0, 90, 30)},
    };
    for (const Caso& c : casos) {
        TExpandeLogoMarcaConfig config;
        config.Dimensionar = c.dimensionar;
        config.Esticar = c.esticar;
        config.Altura = c.altura;
        config.Largura = c.largura;
        report::ReportElement imagem(report::ReportElement::Kind::Image, QStringLiteral("logo"), QRectF(1, 2, 77, 50));
        TDFeReportFortes::AjustarLogo(imagem, config);
        EXPECT_EQ(imagem.center, c.centrado);
        EXPECT_EQ(imagem.rect, c.caixa);
    }
}

} // namespace
