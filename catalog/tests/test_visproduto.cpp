/*
 * Checks the product card from its parts up to the whole: cover scaling, the conversion between
 * the two ISBN forms, then the card itself with cover and synopsis fetched from a local HTTPS
 * server. The fixture publishes a temporary folder, stores the server's address in the settings
 * and opens one product, which MostraFicha then shows without being told which. Tests compare the
 * card's contents, the messages and the server's request log, so they also fix which addresses are
 * asked for and in what order.
 */
#include "catalog/acoesproduto.h"
#include "catalog/tfrmvisproduto.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::catalog::TFrmVisProduto;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;
namespace drv = nvx::testing;

namespace {

TEST(RedimensionaBmp, TamanhosDaCapa)
{
    // These plain tests have no fixture to create the application object that Qt requires before a
    // widget is built.
    drv::ensureApplication();
    const struct {
        int w, h, ew, eh;
    } casos[] = {{600, 800, 390, 520}, {1000, 300, 400, 120}, {2000, 1000, 1040, 520}, {300, 400, 300, 400}};
    // A height above 520 is brought down to 520 and the width follows, even past 400: 600 x 800
    // becomes 390 x 520 and 2000 x 1000 becomes 1040 x 520. At a lower height a width of 1000 is
    // cut to 400, so 1000 x 300 becomes 400 x 120. 300 x 400 stays as it is.
    for (const auto& c : casos) {
        TFrmVisProduto f;
        f.Imagem = QImage(c.w, c.h, QImage::Format_RGB888);
        f.Imagem.fill(Qt::gray);
        f.AjustaImg();
        EXPECT_EQ(f.Imagem.size(), QSize(c.ew, c.eh)) << c.w << "x" << c.h;
    }
}

// A 5 x 4 picture into a 3 x 3 box, against the values worked out by hand with the
// 16.16 fixed-point weights.
TEST(RedimensionaBmp, PixelsExatos)
{
    QImage src(5, 4, QImage::Format_RGB888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            src.setPixel(x, y, qRgb(x * 50, y * 60, (x + y) * 20));
    // The expected step through the source is (size - 1) / new size: 4/3 across and 1 down. Column
    // 1 thus reads x = 1.33, red 66.67, and column 2 x = 2.67, red 133.33; fractions are dropped,
    // giving 66 and 133.
    const QImage r = TFrmVisProduto::RedimensionaBmp(src, 3, 3);
    ASSERT_EQ(r.size(), QSize(3, 3));
    const int esperado[3][3][3] = {{{0, 0, 0}, {66, 0, 26}, {133, 0, 53}},
                                   {{0, 60, 20}, {66, 60, 46}, {133, 60, 73}},
                                   {{0, 120, 40}, {66, 120, 66}, {133, 120, 93}}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb p = r.pixel(x, y);
            EXPECT_EQ((QList<int>{qRed(p), qGreen(p), qBlue(p)}),
                      (QList<int>{esperado[y][x][0], esperado[y][x][1], esperado[y][x][2]}))
                << x << "," << y;
        }
}

// The check digit is worked out anew in each direction, 2 in the short form and 7 in the long one.
// A code of 8 digits has no other form and gives an empty string.
TEST(Isbn2, OutraForma)
{
    EXPECT_EQ(TFrmVisProduto::Isbn2(QStringLiteral("0306406152")), QStringLiteral("9780306406157"));
    EXPECT_EQ(TFrmVisProduto::Isbn2(QStringLiteral("9780306406157")), QStringLiteral("0306406152"));
    EXPECT_EQ(TFrmVisProduto::Isbn2(QStringLiteral("12345678")), QString());
}

// s_ is declared after the folders it works with, so it is destroyed before they are deleted.
class FichaProdutoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(local_.path());
        ASSERT_TRUE(s_.inicia({QStringLiteral("http"), ServidorLocal::certificados(), QStringLiteral("server"), raiz_.path()}))
            << s_.erros().toStdString();
        // The port exists only after the start, so the address cannot be stored earlier.
        installSettings().set(QStringLiteral("Catalogo/EnderecoWeb"),
                              QString(QStringLiteral("https://127.0.0.1:") + QString::number(s_.porta()) + u8("/")));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        // The update covers a table that already has its row, the insert below an empty one. 3100
        // becomes the folder in the addresses of used copies.
        exec(QStringLiteral("UPDATE BASE SET CODIGO='3100'"));
        if (conta(QStringLiteral("select count(*) from base")) == 0)
            exec(QStringLiteral("INSERT INTO BASE (CODIGO) VALUES ('3100')"));
    }
    void TearDown() override
    {
        s_.para();
        installSettings().clear();
        SistemaTest::TearDown();
    }
    void produto(const QString& nbook, const QString& isbn, const QString& status = QStringLiteral("N"))
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, STATCD, SELLPR, MOEDA) "
                            "VALUES (?, ?, 'MEMORIAS POSTUMAS', 'ASSIS', ?, 35.5, 'R$')"),
             {nbook, isbn, status});
        // Makes this the current product. MostraFicha receives no code, so a test has to open the
        // product it wants shown.
        catalog::AbreLvEstProduto(nbook);
    }
    void arquivo(const QString& caminho, const QByteArray& dados)
    {
        ASSERT_TRUE(drv::gravaArquivo(raiz_.path() + QLatin1Char('/') + caminho, dados));
    }
    static QByteArray jpeg(int w, int h)
    {
        QImage i(w, h, QImage::Format_RGB888);
        // One flat colour is enough, since JPEG is lossy and the tests compare only the size of
        // the cover.
        i.fill(Qt::blue);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        i.save(&buf, "JPEG");
        return b;
    }
    QStringList pedidos()
    {
        QFile f(raiz_.path() + QStringLiteral("/requests.log"));
        // Without a log there were no requests, so a file that cannot be opened counts as an empty
        // list.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Opens the card the way the openers do; the card's cover size and synopsis when
    // it is expected to show.
    struct Mostrada {
        // Needed beside capa, because a default QSize is empty too and would look like a card
        // shown without a cover.
        bool mostrada = false;
        QSize capa;
        QString sinopse, preco;
    };
    Mostrada abre(ScopedUi& u, bool espera = true)
    {
        Mostrada m;
        // With espera false no handler is set, as the caller expects a message and no card. The
        // handler writes into m by reference, so it has to run inside MostraFicha, before this
        // function returns.
        if (espera)
            u.onModal([&m](QDialog& d) {
            auto& f = static_cast<TFrmVisProduto&>(d);
            m.mostrada = true;
            m.capa = f.Imagem.size();
            m.sinopse = f.Sinopse->toPlainText();
            m.preco = drv::text(f, QStringLiteral("LblPreco"));
            return 0;
        });
        catalog::MostraFicha(u8("Não foi possível acessar a internet para obter imagem/sinopse."), nullptr);
        return m;
    }

    QTemporaryDir raiz_, local_;
    ServidorLocal s_;
};

// The folder in each address is the last three digits of the code. The cover is found under the
// ISBN-13; the synopsis is not, so it is asked for again under 0306406152, in folder 152.
TEST_P(FichaProdutoTest, CapaESinopsePelaOutraFormaDoIsbn)
{
    produto(QStringLiteral("000001"), QStringLiteral("9780306406157"));
    arquivo(QStringLiteral("img/157/9780306406157.jpg"), jpeg(600, 800));
    arquivo(QStringLiteral("sin/152/0306406152.txt"), toWindows1252(u8("Memórias de um defunto autor.\r\nSegunda linha")));
    ScopedUi u;
    const Mostrada m = abre(u);
    EXPECT_TRUE(m.mostrada);
    EXPECT_TRUE(u.texts().isEmpty());
    EXPECT_EQ(m.capa, QSize(390, 520));
    // The Windows-1252 bytes arrive as accented letters and the CRLF as a single line break.
    EXPECT_EQ(m.sinopse, u8("Memórias de um defunto autor.\nSegunda linha"));
    EXPECT_EQ(m.preco, QStringLiteral("35,50"));
    EXPECT_EQ(pedidos(), (QStringList{QStringLiteral("/img/157/9780306406157.jpg"),
                                      QStringLiteral("/sin/157/9780306406157.txt"),
                                      QStringLiteral("/sin/152/0306406152.txt")}));
}

TEST_P(FichaProdutoTest, CapaVaziaMostraSemCapaEFaltandoNaoMostra)
{
    produto(QStringLiteral("000001"), QStringLiteral("9780306406157"));
    // An empty file is an answer and differs from a missing one: the card opens without a picture.
    arquivo(QStringLiteral("img/157/9780306406157.jpg"), QByteArray());
    // The text starts with the UTF-8 byte order mark, so it must be read as UTF-8 and not as
    // Windows-1252, and the mark must not appear in the synopsis.
    arquivo(QStringLiteral("sin/157/9780306406157.txt"), QByteArray("\xEF\xBB\xBFSinopse em UTF-8: a\xC3\xA7\xC3\xA3o"));
    {
        ScopedUi u;
        const Mostrada m = abre(u);
        EXPECT_TRUE(m.mostrada);
        EXPECT_TRUE(m.capa.isEmpty());
        EXPECT_EQ(m.sinopse, u8("Sinopse em UTF-8: ação"));
    }
    // A used copy whose picture is missing: the card is not shown, even with a synopsis.
    produto(QStringLiteral("USA001"), QStringLiteral("9780306406157"), QStringLiteral("U"));
    {
        ScopedUi u;
        abre(u, false);
        EXPECT_EQ(u.texts(), QStringList{u8("Não foi possível acessar a internet para obter imagem/sinopse.")});
        // A used copy is looked up by its own code under the base's 3100, not by ISBN. This is
        // also the last request, so no synopsis is asked for once the picture fails.
        EXPECT_EQ(pedidos().last(), QStringLiteral("/usados/3100/USA001.jpg"));
    }
    // An answer above the cover's limit counts as failed.
    arquivo(QStringLiteral("img/157/9780306406157.jpg"), QByteArray(5 * 1024 * 1024 + 1, 'x'));
    // USA001 was opened last, so the first product has to be made current again.
    catalog::AbreLvEstProduto(QStringLiteral("000001"));
    {
        ScopedUi u;
        abre(u, false);
        EXPECT_EQ(u.texts().size(), 1);
    }
}

// Codes that are not plain codes never reach an address; the host that never answers
// fails within the request's time limit.
TEST_P(FichaProdutoTest, CodigosEstranhosNaoPedemEServidorMudoFalha)
{
    TFrmVisProduto f;
    // In turn: path characters, a question mark among digits, too few digits and too many.
    for (const char* isbn : {"../../etc/x", "978030640?15", "1234567", "123456789012345"}) {
        f.Acha_LinkImg(QString::fromLatin1(isbn), QStringLiteral("N"), QStringLiteral("000001"));
        EXPECT_FALSE(f.MostraImg()) << isbn;
        f.IncluiSinopse(QString::fromLatin1(isbn));
    }
    // Here the ISBN is good and the product code is not; with status U the address is built from
    // the product code.
    f.Acha_LinkImg(QStringLiteral("9780306406157"), QStringLiteral("U"), QStringLiteral("../X"));
    EXPECT_FALSE(f.MostraImg());
    EXPECT_TRUE(pedidos().isEmpty());
    // The control still shows its initial text, so IncluiSinopse changed nothing for the refused
    // codes.
    EXPECT_EQ(f.Sinopse->toPlainText(), QStringLiteral("Sinopse"));

    // The wait does not depend on the engine: measured once.
    if (conn().backend() != db::Backend::SQLite)
        return;
    // The .stall file beside the cover's name makes the local server hold that request without
    // answering.
    arquivo(QStringLiteral("img/157/9780306406157.jpg.stall"), QByteArray());
    f.Acha_LinkImg(QStringLiteral("9780306406157"), QStringLiteral("N"), QStringLiteral("000001"));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(f.MostraImg());
    // The bound is in milliseconds. The wait must end through the request's own limit, as the
    // server never completes it.
    EXPECT_LT(t.elapsed(), 11000);
}

// Runs the fixture's cases for the database engines; the plain TEST cases above do not depend on
// it.
NVX_INSTANTIATE_DB_TEST(FichaProdutoTest);

} // namespace
