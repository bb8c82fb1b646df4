// The report base: decimal rules, PDF naming, the QR code and the tag routine.
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/base/tnvdfereport.h"
#include "platform/base/programfolder.h"
#include "platform/testing/saidaprograma.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace nvx;
using namespace nvx::danfe;

namespace {

// Adds nothing to the report base, so the values read from it in these tests are those of
// TNvDFeReport itself.
class Relatorio : public TNvDFeReport {};

TEST(CasasDecimais, ContagensLimitadasAoEscrever)
{
    // The same written count goes to both setters, whose upper limits differ: 12 is kept as 4 for
    // qCom and as 10 for vUnCom, while 7 is cut to 4 only for qCom. A negative count becomes 0 in
    // both.
    struct Caso {
        int escrito, qCom, vUnCom;
    } casos[] = {{7, 4, 7}, {-1, 0, 0}, {12, 4, 10}, {3, 3, 3}, {0, 0, 0}};
    for (const Caso& c : casos) {
        TCasasDecimais casas;
        casas.SetqCom(c.escrito);
        casas.SetvUnCom(c.escrito);
        EXPECT_EQ(casas.qCom(), c.qCom) << c.escrito;
        EXPECT_EQ(casas.vUnCom(), c.vUnCom) << c.escrito;
    }
}

TEST(Relatorio, ValoresPadrao)
{
    // The defaults must be read before any setter runs, because the same object is changed further
    // down.
    Relatorio r;
    EXPECT_EQ(r.NumCopias(), 1);
    EXPECT_TRUE(r.MostraPreview);
    EXPECT_FALSE(r.MostraSetup);
    EXPECT_TRUE(r.MostraStatus);
    EXPECT_DOUBLE_EQ(r.MargemInferior(), 8.0);
    EXPECT_DOUBLE_EQ(r.MargemSuperior(), 8.0);
    EXPECT_DOUBLE_EQ(r.MargemEsquerda(), 6.0);
    EXPECT_DOUBLE_EQ(r.MargemDireita(), 5.1);
    EXPECT_EQ(r.NovaEscala, 96);
    EXPECT_FALSE(r.Sistema.isEmpty());
    EXPECT_EQ(r.CasasDecimais().Formato, tdetInteger);
    EXPECT_EQ(r.CasasDecimais().qCom(), 2);
    EXPECT_EQ(r.CasasDecimais().MaskvUnCom, QStringLiteral(",0.00"));
    EXPECT_TRUE(r.ExpandeLogoMarcaConfig().Esticar);
    EXPECT_TRUE(r.ExpandeLogoMarcaConfig().UsaCaixaDoLayout());
    // A width alone is enough to stop the logo from using the box of the layout; no other field of
    // the configuration has to change.
    r.ExpandeLogoMarcaConfig().Largura = 120;
    EXPECT_FALSE(r.ExpandeLogoMarcaConfig().UsaCaixaDoLayout());

    // Copies: a negative count is ignored; margins keep every value, zero too.
    r.SetNumCopias(-2);
    EXPECT_EQ(r.NumCopias(), 1);
    r.SetNumCopias(0);
    // Zero is a valid count, unlike -2: it replaces the 1 that the ignored call left in place.
    EXPECT_EQ(r.NumCopias(), 0);
    r.SetMargemEsquerda(0);
    EXPECT_DOUBLE_EQ(r.MargemEsquerda(), 0.0);
}

TEST(Mascara, NumerosBrasileirosEmQualquerLocalidade)
{
    // In a mask the comma asks for grouping and the point starts the decimals, while the output
    // uses the Brazilian signs the other way round. A "#" place drops its trailing zeros (1.5
    // gives "1,5") but still rounds (1.23456 gives "1,235"). An empty mask works as ",0.00". 2.675
    // must give "2,68" although its nearest double lies just below the half, and -0.001 rounds to
    // zero and loses its sign.
    struct Caso {
        double valor;
        const char* mascara;
        const char* esperado;
    } casos[] = {
        {1234.5, ",0.000", "1.234,500"},  {3, ",0.00", "3,00"},          {2.5, ",0.0000", "2,5000"},
        {1234567.891, "", "1.234.567,89"}, {2.675, ",0.00", "2,68"},      {-1234.5, ",0.00", "-1.234,50"},
        {3.7, "0", "4"},                   {1.5, ",0.0##", "1,5"},        {1.23456, ",0.0##", "1,235"},
        {0.4, ",0.00", "0,40"},            {-0.001, ",0.00", "0,00"},     {1000, "0", "1000"},
    };
    for (const char* localidade : {"C", "pt_BR.UTF-8", "en_US.UTF-8"}) {
        // The C locale and Qt's default locale are separate settings, so both are changed before
        // the whole table runs again with the same expected texts.
        std::setlocale(LC_ALL, localidade);
        // QLocale gets the name without its encoding: "pt_BR.UTF-8" is cut at the point to
        // "pt_BR".
        QLocale::setDefault(QLocale(QString::fromLatin1(localidade).section(QLatin1Char('.'), 0, 0)));
        for (const Caso& c : casos)
            EXPECT_EQ(FormatarComMascara(c.valor, QString::fromLatin1(c.mascara)), QString::fromLatin1(c.esperado))
                << localidade << " " << c.valor << " " << c.mascara;
    }
    // Both settings belong to the whole process; without this reset the last locale of the loop
    // would carry over into the tests that follow.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    // Zero places give a mask without the comma, so 1000 would print as "1000"; three places bring
    // the grouping with them.
    EXPECT_EQ(MascaraDecimais(0), QStringLiteral("0"));
    EXPECT_EQ(MascaraDecimais(3), QStringLiteral(",0.000"));
    // The number of digits picks the layout: 14 for a CNPJ, 11 for a CPF. A text of another
    // length, such as "123", comes back unchanged.
    EXPECT_EQ(FormatarCNPJCPF(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormatarCNPJCPF(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(FormatarCNPJCPF(QStringLiteral("123")), QStringLiteral("123"));
}

TEST(NomePDF, CaminhoENomeSeparadosComoEscritos)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    // Must be set before the default path is read, since the program folder is taken from this
    // variable.
    qputenv("NVX_HOME", programa.path().toUtf8());
    Relatorio r;
    // Read empty: the program folder + "pdf/".
    EXPECT_EQ(r.PathPDF(), programa.path() + QStringLiteral("/pdf/"));
    // The folder name already ends in "/", which is why "pdf/" is appended without a separator.
    EXPECT_EQ(programFolder() + QStringLiteral("pdf/"), r.PathPDF());

    // A full file name splits into folder and name; "\" is read as "/".
    r.SetPathPDF(QStringLiteral("C:\\x\\nota.pdf"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("C:/x/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));

    // Blanks leave both unchanged.
    r.SetPathPDF(QString());
    r.SetPathPDF(QStringLiteral("   "));
    r.SetNomeDocumento(QStringLiteral("  "));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("C:/x/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));

    // A name without extension gets ".pdf"; a plain folder its trailing "/".
    r.SetNomeDocumento(QStringLiteral("nota"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));
    // The last part has no extension, so the whole text is taken as a folder: the outer blanks go
    // and the document name set earlier stays.
    r.SetPathPDF(QStringLiteral(" /srv/pdfs "));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/srv/pdfs/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));

    // A name with a folder moves the folder to PathPDF.
    r.SetNomeDocumento(QStringLiteral("/tmp/saida\\danfe.PDF"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/saida/"));
    // The extension is recognised in capitals too, so no second ".pdf" is added and the spelling
    // is kept.
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("danfe.PDF"));
    EXPECT_TRUE(r.ArquivoPDF().isEmpty());
    // The variable is process-wide. The checks below set their own folders and no longer depend on
    // it.
    qunsetenv("NVX_HOME");

    // The file: the name set, or the identifier's digits and the suffix.
    const QString id = QStringLiteral("NFe35201212345678000195550010000001231000001234");
    // A name that was set wins, and neither the identifier nor the suffix has a part in the
    // result.
    EXPECT_EQ(r.NomeArquivoPDF(id, QStringLiteral("-nfe.pdf")), QStringLiteral("/tmp/saida/danfe.PDF"));
    Relatorio semNome;
    semNome.SetPathPDF(QStringLiteral("/srv/pdf"));
    // With no name set, the leading "NFe" is dropped, and only the digits and the suffix form the
    // name. The folder gains its "/" here as well.
    EXPECT_EQ(semNome.NomeArquivoPDF(id, QStringLiteral("-nfe.pdf")),
              QStringLiteral("/srv/pdf/35201212345678000195550010000001231000001234-nfe.pdf"));
    EXPECT_EQ(semNome.NomeArquivoPDF(QStringLiteral("ID1101113520121234567800019555001000000123100000123401"),
                                     QStringLiteral("-procEventoNFe.pdf")),
              QStringLiteral("/srv/pdf/1101113520121234567800019555001000000123100000123401-procEventoNFe.pdf"));
}

TEST(Logo, ArquivoOuBytesDaFiguraENadaMais)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Width and height differ, so a result with swapped sides or of another picture fails the size
    // check below.
    QImage figura(12, 7, QImage::Format_RGB32);
    figura.fill(Qt::red);
    const QString png = pasta.path() + QStringLiteral("/logo.png");
    const QString bmp = pasta.path() + QStringLiteral("/logo.bmp");
    ASSERT_TRUE(figura.save(png));
    ASSERT_TRUE(figura.save(bmp));
    QByteArray bytesJpeg;
    QBuffer buffer(&bytesJpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(figura.save(&buffer, "JPEG"));

    // Logo holds either a path or the picture's own bytes. Latin-1 gives each byte the character
    // of the same value, which is how the JPEG data fits in a QString.
    struct Caso {
        QString logo;
        bool figura;
    } casos[] = {
        {png, true},
        {bmp, true},
        {QString::fromLatin1(bytesJpeg), true},           // the picture data itself
        {pasta.path() + QStringLiteral("/falta.png"), false}, // a missing file: its name is no picture
        {QStringLiteral("<svg/>"), false},
        {QString(), false},
    };
    for (const Caso& c : casos) {
        Relatorio r;
        r.Logo = c.logo;
        const QImage imagem = r.ImagemLogo();
        // A null image is the only sign of an unusable logo. The message is cut to 60 characters
        // because the text may be a whole picture.
        EXPECT_EQ(!imagem.isNull(), c.figura) << c.logo.left(60).toStdString();
        if (c.figura)
            EXPECT_EQ(imagem.size(), QSize(12, 7));
    }
}

// The bitmap scaled up with a white border, as a reader wants it, and read back.
QString LerQRCode(const QImage& imagem, const QString& pasta)
{
    // Each pixel of the bitmap is one module and grows to 8 x 8 pixels, with 40 white pixels on
    // each side: an image 23 wide becomes 23 x 8 + 80 = 264.
    QImage grande(imagem.width() * 8 + 80, imagem.height() * 8 + 80, QImage::Format_RGB32);
    grande.fill(Qt::white);
    // The fast transformation repeats the nearest pixel, so module edges stay sharp black and
    // white; smoothing would add grey between them.
    const QImage escalada = imagem.scaled(imagem.width() * 8, imagem.height() * 8, Qt::IgnoreAspectRatio,
                                          Qt::FastTransformation);
    for (int y = 0; y < escalada.height(); ++y)
        for (int x = 0; x < escalada.width(); ++x)
            grande.setPixel(x + 40, y + 40, escalada.pixel(x, y));
    const QString arquivo = pasta + QStringLiteral("/qr.png");
    grande.save(arquivo);
    // Needs the zbarimg program on the machine. "--raw" leaves out the symbol type, and trimming
    // removes the line end, so a text with outer blanks would not compare equal.
    return nvx::testing::saidaPrograma(QStringLiteral("zbarimg"),
                                       {QStringLiteral("-q"), QStringLiteral("--raw"), arquivo})
        .trimmed();
}

TEST(QRCode, ModulosComUmaZonaLivreELidoDeVolta)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The accented letters at the end make the reading back cover the character encoding as well
    // as the modules.
    const QString texto = QString::fromUtf8(
        "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43201212345678000195650010000001231000001234|2|1|1|ÁÇ");
    QImage imagem;
    ASSERT_TRUE(DesenharQRCodeEmBitmap(texto, imagem));
    ASSERT_EQ(imagem.width(), imagem.height());
    // A QR code has 17 + 4n modules on a side; the image adds one module each way.
    EXPECT_EQ((imagem.width() - 2 - 17) % 4, 0);
    // The first and the last pixel both lie in the white zone, which shows that it also runs along
    // the right and bottom sides.
    EXPECT_EQ(imagem.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(imagem.pixel(imagem.width() - 1, imagem.height() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(imagem.pixel(1, 1), qRgb(0, 0, 0)); // the finder pattern's corner
    EXPECT_EQ(LerQRCode(imagem, pasta.path()), texto);

    // Level L: the smallest symbol holds 17 bytes (level M only 14).
    ASSERT_TRUE(DesenharQRCodeEmBitmap(QStringLiteral("12345678901234567"), imagem));
    // The smallest symbol has 17 + 4 x 1 = 21 modules on a side, and the white zone adds one at
    // each end.
    EXPECT_EQ(imagem.width(), 21 + 2);
}

TEST(Tags, CadaOcorrenciaDestacada)
{
    // The closing tag is built from the opening one: "<n>" gives "</n>".
    EXPECT_EQ(DestacarTrechoComTag(QStringLiteral("Fulano pagou; Fulano levou"), QStringLiteral("Fulano"),
                                   QStringLiteral("<n>")),
              QStringLiteral("<n>Fulano</n> pagou; <n>Fulano</n> levou"));
    EXPECT_EQ(DestacarTrechoComTag(QStringLiteral("sem nome"), QStringLiteral("Fulano"), QStringLiteral("<n>")),
              QStringLiteral("sem nome"));
    // An empty text matches at every position in a plain replace, so it has to be treated as
    // nothing to highlight.
    EXPECT_EQ(DestacarTrechoComTag(QStringLiteral("abc"), QString(), QStringLiteral("<n>")), QStringLiteral("abc"));
}

} // namespace
