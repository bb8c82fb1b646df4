// The catalog update packages on both engines: signed packages downloaded from a
// local FTP stand-in and applied in order, untrusted or hostile ones refused, a
// failing line undoing its whole package, and the line types against the catalog.
#include "catalog/tfrmimpaut.h"
#include "core/principal/servicos.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/ftp/tfrmftp.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/backend.h"
#include "platform/db/field.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace nvx;
using nvx::testing::gravaArquivo;
using nvx::testing::leArquivo;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;

namespace {

const QString kSenhaPacotes = QStringLiteral("Vp#Senha-3");
const QString kConcluida = u8("Operação concluída!");
const QString kProblemas = u8("Ocorreram problemas na atualização do arquivo\rEntre em contato com o suporte técnico");

// Writes `valor` at the 1-based position `pos` of the line, padding with blanks.
void poe(QString& linha, int pos, const QString& valor)
{
    if (linha.size() < pos - 1 + valor.size())
        linha = linha.leftJustified(pos - 1 + int(valor.size()), QLatin1Char(' '));
    linha.replace(pos - 1, valor.size(), valor);
}

// A product line ("I" or "A") of 197 characters; `preco` as "00050,00".
QString produto(const char* tipo, const char* nbook, const char* editora, const char* isbn13, const QString& titulo,
                const char* preco, const char* status = "N")
{
    QString l = QString::fromLatin1(tipo);
    poe(l, 2, QString::fromLatin1(nbook));
    poe(l, 8, QString::fromLatin1(editora));
    poe(l, 24, QStringLiteral("AUTOR"));
    poe(l, 44, titulo);
    poe(l, 119, QStringLiteral("2"));
    poe(l, 134, QStringLiteral("LIT"));
    poe(l, 137, QString::fromLatin1(status));
    poe(l, 138, QStringLiteral("01012024"));
    poe(l, 146, QString::fromLatin1(preco));
    poe(l, 154, QStringLiteral("L"));
    poe(l, 155, QStringLiteral("D"));
    poe(l, 156, QStringLiteral("FORN01"));
    poe(l, 166, QStringLiteral("COD-FORN"));
    poe(l, 176, QStringLiteral("R"));
    poe(l, 185, QString::fromLatin1(isbn13));
    return l;
}

QString preco(const char* tipo, const char* nbook, const char* valor, const char* status = "")
{
    return QString::fromLatin1(tipo) + QString::fromLatin1(nbook) + QString::fromLatin1(valor)
           + QString::fromLatin1(status);
}

// The package text: the header with the count of lines (itself included) and date.
QByteArray pacote(const QStringList& linhas, const char* data = "15/03/24", int quantidade = -1)
{
    QString cab = QStringLiteral("VPCAB  ");
    poe(cab, 8, QString::asprintf("%06d", quantidade < 0 ? int(linhas.size()) + 1 : quantidade));
    poe(cab, 14, QString::fromLatin1(data));
    return toWindows1252((QStringList{cab} + linhas).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

class PacotesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        nvx::testing::ensureApplication();

        core::Principal& p = core::principal();
        antes_ = p.DirBase;
        p.DirBase = pasta_.path() + QLatin1Char('/');
        exec(QStringLiteral("insert into base (codigo, ultarq, bdatual) values ('77', 41, ?)"), {QDate(2024, 1, 2)});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, ddd, distrib, ativo) values "
                            "('ED0001','F','EDITORA UM','1,20','DIST01','S'), ('ED0002','F','EDITORA DOIS','1.15','','N')"));
        const auto livro = [&](const char* nb, const char* isbn, const char* pub, double lista, bool dados, bool pr) {
            exec(QStringLiteral("insert into livros (nbook, isbn1, title, publisher, list, sellpr, statcd, di, flagdados, "
                                "flagpr, ativo) values (?,?,?,?,?,?,'N','D',?,?,?)"),
                 {QString::fromLatin1(nb), QString::fromLatin1(isbn), QString(QStringLiteral("ANTIGO ") + QString::fromLatin1(nb)),
                  QString::fromLatin1(pub), lista, lista, dados, pr, true});
        };
        livro("000010", "9788500000010", "ED0001", 30, false, false);
        livro("000011", "9788535902778", "ED0002", 20, false, true);  // prices kept by hand
        livro("000012", "9788500000012", "ED0002", 10, true, false);  // data kept by hand, in use
        livro("000013", "9788500000013", "ED0002", 10, true, false);  // data kept by hand, unused
        livro("000014", "9788525044648", "ED0001", 10, false, false); // the same book as an incoming line
        exec(QStringLiteral("insert into movcli (nbook, filial) values ('000012','001')"));
        exec(QStringLiteral("insert into estoque (nbook, filial, di, disp) values ('000014','001','D',4)"));
    }
    void TearDown() override
    {
        core::principal().DirBase = antes_;
        core::servicosInicio().CriaFtp = [] { return std::unique_ptr<core::ConexaoFtp>(); };
        core::AposVerificacao({});
        installSettings().clear();
        SistemaTest::TearDown();
    }

    // The FTP stand-in with the package folder "vp", and the trusted key.
    void servidor()
    {
        ServidorLocal::preparaRede(chaves_.path());
        chave_ = chaves_.path() + QStringLiteral("/vp.key");
        installSettings().set(QStringLiteral("Atualizacao/ChavePublica"), core::GeraChaves(chave_));
        QDir(raiz_.path()).mkpath(QStringLiteral("vp"));
        ASSERT_TRUE(s_.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenhaPacotes,
                               QStringLiteral("127.0.0.1"), QStringLiteral("none"), ServidorLocal::certificados()}))
            << s_.erros().toStdString();
        const QString base = QStringLiteral("ServidorAtualizacao/VP/");
        installSettings().set(base + QStringLiteral("Host1"), QString(QStringLiteral("127.0.0.1:") + QString::number(s_.porta())));
        installSettings().set(base + QStringLiteral("Usuario1"), QStringLiteral("loja"));
        installSettings().set(base + QStringLiteral("Senha1"), kSenhaPacotes);
        installSettings().set(base + QStringLiteral("Pasta1"), QStringLiteral("vp"));
        core::servicosInicio().CriaFtp = [] { return std::unique_ptr<core::ConexaoFtp>(new exchange::TFrmFtp); };
    }
    QString noServidor(const QString& nome) { return raiz_.path() + QStringLiteral("/vp/") + nome; }
    // Publishes package n zipped and signed; `entrada` names the text inside.
    void publica(int n, const QByteArray& texto, QString entrada = {})
    {
        const QString txt = chaves_.path() + QStringLiteral("/VP%1.txt").arg(n);
        ASSERT_TRUE(gravaArquivo(txt, texto));
        const QString zip = noServidor(QStringLiteral("VP%1.zip").arg(n));
        if (entrada.isEmpty())
            entrada = QStringLiteral("VP%1.txt").arg(n);
        zipa(zip, entrada, texto);
        ASSERT_TRUE(core::AssinaArquivo(chave_, zip));
    }
    // Written through libzip itself, which keeps hostile names as given.
    static void zipa(const QString& zip, const QString& entrada, const QByteArray& texto)
    {
        int codigo = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
        ASSERT_NE(z, nullptr);
        zip_file_add(z, entrada.toUtf8().constData(), zip_source_buffer(z, texto.constData(), zip_uint64_t(texto.size()), 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    // Writes package n unpacked into the package folder, as the download leaves it.
    void local(int n, const QByteArray& texto)
    {
        ASSERT_TRUE(gravaArquivo(pasta_.path() + QStringLiteral("/VP%1.txt").arg(n), texto));
    }
    int ultArq() { return conta(QStringLiteral("select ultarq from base")); }
    QDate bdAtual() { return db::Field::toDate(scalar(QStringLiteral("select bdatual from base"))); }
    QVariant lv(const char* coluna, const char* nbook)
    {
        return scalar(QStringLiteral("select %1 from livros where nbook=?").arg(QLatin1String(coluna)),
                      {QString::fromLatin1(nbook)});
    }
    int livros() { return conta(QStringLiteral("select count(*) from livros")); }
    QStringList arquivosLocais() { return QDir(pasta_.path()).entryList(QDir::Files); }

    QTemporaryDir pasta_, chaves_, raiz_;
    QString chave_, antes_;
    ServidorLocal s_;
};

// Packages 42 and 43 are applied in order through the screen; 44 is not there yet.
TEST_P(PacotesTest, ThePackagesAfterTheLastAppliedAreAppliedInOrder)
{
    servidor();
    publica(42, pacote({produto("I", "000020", "ED0001", "", QStringLiteral("LIVRO NOVO"), "00050,00")}, "10/03/24"));
    publica(43, pacote({preco("P", "000020", "00060,00", "R01022024")}, "17/03/24"));
    ScopedUi ui;
    catalog::TFrmImpAut f;
    EXPECT_EQ(nvx::testing::text(f, QStringLiteral("Arquivo")), QStringLiteral("VP42.TXT"));
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{kConcluida});
    EXPECT_EQ(ultArq(), 43);
    EXPECT_EQ(bdAtual(), QDate(2024, 3, 17));
    EXPECT_EQ(lv("title", "000020").toString(), QStringLiteral("LIVRO NOVO"));
    EXPECT_DOUBLE_EQ(lv("list", "000020").toDouble(), 60.0);
    EXPECT_EQ(lv("statcd", "000020").toString(), QStringLiteral("R"));
    EXPECT_EQ(nvx::testing::text(f, QStringLiteral("Arquivo")), QStringLiteral("VP44.TXT"));
    EXPECT_EQ(nvx::testing::text(f, QStringLiteral("Data")), QStringLiteral("17/03/2024"));
    EXPECT_FALSE(f.BtnOK->isEnabled());
    EXPECT_EQ(f.BtnCancelar->text(), QStringLiteral("&Sair"));
    EXPECT_TRUE(arquivosLocais().isEmpty()) << arquivosLocais().join(' ').toStdString();
}

// The start-up opens the screen only when the next package is on the server; with
// none waiting it asks nothing.
TEST_P(PacotesTest, TheStartUpOffersTheUpdateOnlyWhenAPackageIsWaiting)
{
    servidor();
    publica(41, pacote({}));  // already applied: not a reason to ask
    {
        ScopedUi ui;
        catalog::AtualizacaoCatalogoInicio();
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    publica(42, pacote({produto("I", "000020", "ED0001", "", QStringLiteral("LIVRO NOVO"), "00050,00")}));
    ScopedUi ui;
    ui.onModal([](QDialog&) { return int(ui::mrCancel); }); // "Lembre-me depois"
    catalog::AtualizacaoCatalogoInicio();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().text, QStringLiteral("FrmImpAut"));
    EXPECT_EQ(ultArq(), 41); // nothing applied by the check
    EXPECT_TRUE(arquivosLocais().isEmpty()) << arquivosLocais().join(' ').toStdString();
}

// A package altered after signing, one without its signature and one whose entry
// leaves the folder are deleted unapplied, and the run stops at them.
TEST_P(PacotesTest, AnUntrustedOrHostilePackageAppliesNothing)
{
    servidor();
    const QByteArray texto = pacote({produto("I", "000020", "ED0001", "", QStringLiteral("LIVRO NOVO"), "00050,00"),
                                     QStringLiteral("Qdelete from livros")});
    const struct {
        const char* caso;
        std::function<void()> prepara;
    } casos[] = {
        {"alterado", [&] {
             publica(42, texto);
             QByteArray z = leArquivo(noServidor(QStringLiteral("VP42.zip")));
             z[40] = char(z[40] ^ 1);
             ASSERT_TRUE(gravaArquivo(noServidor(QStringLiteral("VP42.zip")), z));
         }},
        {"sem assinatura", [&] {
             publica(42, texto);
             QFile::remove(noServidor(QStringLiteral("VP42.zip.sig")));
         }},
        {"fora da pasta", [&] { publica(42, texto, QStringLiteral("../VP42.txt")); }},
    };
    for (const auto& c : casos) {
        c.prepara();
        ScopedUi ui;
        catalog::TFrmImpAut f;
        nvx::testing::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.texts(), QStringList{kProblemas}) << c.caso;
        EXPECT_EQ(ultArq(), 41) << c.caso;
        EXPECT_EQ(livros(), 5) << c.caso;
        EXPECT_TRUE(arquivosLocais().isEmpty()) << c.caso << arquivosLocais().join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(pasta_.path() + QStringLiteral("/../VP42.txt"))) << c.caso;
        EXPECT_TRUE(f.BtnOK->isEnabled()) << c.caso;
    }
}

// The package is verified on bytes read once: a file swapped on disk right after
// the check (here for a package that empties the catalog) is never the one applied.
TEST_P(PacotesTest, APackageSwappedAfterTheCheckAppliesTheVerifiedBytes)
{
    servidor();
    publica(42, pacote({produto("I", "000020", "ED0001", "", QStringLiteral("LIVRO NOVO"), "00050,00")}));
    const QString hostil = chaves_.path() + QStringLiteral("/hostil.zip");
    zipa(hostil, QStringLiteral("VP42.txt"), pacote({QStringLiteral("Qdelete from livros")}));
    int trocas = 0;
    core::AposVerificacao([&](const QString& arquivo) {
        ++trocas;
        ASSERT_TRUE(QFile::remove(arquivo));
        ASSERT_TRUE(QFile::copy(hostil, arquivo));
    });
    ScopedUi ui;
    catalog::TFrmImpAut f;
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(trocas, 1);
    EXPECT_EQ(ui.texts(), QStringList{kConcluida});
    EXPECT_EQ(ultArq(), 42);
    EXPECT_EQ(livros(), 6);
    EXPECT_EQ(lv("title", "000020").toString(), QStringLiteral("LIVRO NOVO"));
    EXPECT_TRUE(arquivosLocais().isEmpty()) << arquivosLocais().join(' ').toStdString();
}

// A statement failing at line 5,000 of 10,000 leaves the catalog and ULTARQ as they
// were; the fixed package then applies whole.
TEST_P(PacotesTest, AFailingLineUndoesTheWholePackageAndARerunAppliesIt)
{
    QStringList linhas;
    for (int i = 0; i < 9999; ++i)
        linhas << preco("D", "000010", QString::asprintf("%05d,00", 100 + i % 50).toLatin1().constData());
    linhas[10] = QStringLiteral("J000012000010");
    linhas[4998] = QStringLiteral("Qupdate tabela_inexistente set x=1");
    ASSERT_EQ(linhas.size(), 9999);
    ASSERT_EQ(linhas[4998].front(), QLatin1Char('Q')); // line 5,000 of the file, the header being the first
    local(42, pacote(linhas));
    ScopedUi ui;
    catalog::TFrmImpAut f;
    EXPECT_FALSE(f.importa(42));
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts()[0], QStringLiteral("Erro ao executar linha 4999:\rupdate tabela_inexistente set x=1"));
    EXPECT_EQ(ultArq(), 41);
    EXPECT_DOUBLE_EQ(lv("list", "000010").toDouble(), 30.0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movcli where nbook='000010'")), 0); // the merge undone
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
    EXPECT_TRUE(arquivosLocais().isEmpty());

    linhas[4998] = QStringLiteral("Qupdate livros set title='CORRIGIDO' where nbook='000011'");
    local(42, pacote(linhas));
    ui.clearMessages();
    EXPECT_TRUE(f.importa(42));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ultArq(), 42);
    EXPECT_EQ(lv("title", "000011").toString(), QStringLiteral("CORRIGIDO"));
    EXPECT_DOUBLE_EQ(lv("list", "000010").toDouble(), 100 + 9998 % 50);
    EXPECT_EQ(nvx::testing::text(f, QStringLiteral("Qtde")), QStringLiteral("10000"));
}

// The product, price and removal lines against products with and without their
// hand-kept flags.
TEST_P(PacotesTest, ProductPriceAndRemovalLines)
{
    local(42, pacote({
                  produto("I", "000020", "ED0001", "", QStringLiteral("NOVO DA UM"), "00050,00"),
                  produto("I", "000011", "ED0001", "9788535902778", QStringLiteral("DADOS NOVOS"), "00099,00", "X"),
                  produto("A", "000030", "ED0009", "9788525044648", QStringLiteral("O MESMO LIVRO"), "00012,00"),
                  preco("P", "000010", "00012,99", "R01022024"),
                  preco("P", "000011", "00001,00", "R01022024"),
                  preco("D", "000013", "00012,99"),
                  QStringLiteral("E000012"),
                  QStringLiteral("E000013"),
                  QStringLiteral("E000010"),
                  QStringLiteral("Zqualquer coisa"),
              }));
    ScopedUi ui;
    catalog::TFrmImpAut f;
    ASSERT_TRUE(f.importa(42)) << ui.texts().join('|').toStdString();
    // Insert: sale price by the publisher's factor 1,20, its distributor and active flag.
    EXPECT_DOUBLE_EQ(lv("sellpr", "000020").toDouble(), 60.0);
    EXPECT_EQ(lv("supplier", "000020").toString(), QStringLiteral("DIST01"));
    EXPECT_TRUE(db::Field::toBool(lv("ativo", "000020")));
    EXPECT_EQ(lv("cst", "000020").toString(), QStringLiteral("1"));
    EXPECT_EQ(lv("ano", "000020").toString(), QStringLiteral(" "));
    EXPECT_TRUE(lv("qtpag", "000020").isNull());
    EXPECT_TRUE(lv("nsuppl", "000020").isNull());
    EXPECT_EQ(lv("moeda", "000020").toString(), QStringLiteral("R$"));
    EXPECT_EQ(db::Field::toDate(lv("dtcad", "000020")), QDate(2024, 3, 15));
    // Prices kept by hand: the data change, prices and status do not.
    EXPECT_EQ(lv("title", "000011").toString(), QStringLiteral("DADOS NOVOS"));
    EXPECT_DOUBLE_EQ(lv("list", "000011").toDouble(), 20.0);
    EXPECT_EQ(lv("statcd", "000011").toString(), QStringLiteral("N"));
    // The same ISBN-13 under another code: that product is merged in and gone; an
    // unregistered publisher gives no factor and an inactive product.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook='000014'")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook='000030'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='JuntarLv' and cliforn='000014' and nbook='000030'")), 1);
    EXPECT_DOUBLE_EQ(lv("sellpr", "000030").toDouble(), 12.0);
    EXPECT_FALSE(db::Field::toBool(lv("ativo", "000030")));
    // Factor 1,20 on 12,99 is 15.588, cut to 15.58; a "D" line keeps the status.
    EXPECT_DOUBLE_EQ(lv("sellpr", "000010").toDouble(), 15.58);
    EXPECT_EQ(lv("statcd", "000010").toString(), QStringLiteral("R"));
    EXPECT_DOUBLE_EQ(lv("list", "000011").toDouble(), 20.0); // "P" on hand-kept prices: untouched
    // Removal: with movements it stays, out of print and inactive; without, it goes;
    // a product whose data are not kept by hand is not removed.
    EXPECT_EQ(lv("statcd", "000012").toString(), QStringLiteral("X"));
    EXPECT_FALSE(db::Field::toBool(lv("ativo", "000012")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook='000013'")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook='000010'")), 1);
    EXPECT_EQ(ultArq(), 42);
}

// "P" with the point-written factor 1.15 on 12,99: 14.9385 cut to 14.93; the
// product's stock rows go out with the next stock export.
TEST_P(PacotesTest, APriceIsCutToTwoDecimalsWhateverTheFactorsSeparator)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, atualizar) values ('000013','002','D',1,'N')"));
    local(42, pacote({preco("P", "000013", "00012,99", "N01022024")}));
    ScopedUi ui;
    catalog::TFrmImpAut f;
    ASSERT_TRUE(f.importa(42));
    EXPECT_DOUBLE_EQ(lv("sellpr", "000013").toDouble(), 14.93);
    EXPECT_DOUBLE_EQ(lv("list", "000013").toDouble(), 12.99);
    EXPECT_EQ(scalar(QStringLiteral("select atualizar from estoque where nbook='000013'")).toString(), QStringLiteral("S"));
}

// Publishers, subjects and merges; a merge naming one code twice is skipped.
TEST_P(PacotesTest, PublisherSubjectAndMergeLines)
{
    QString longa = QStringLiteral("FED0003NOVA  EDITORA TRES");
    poe(longa, 44, QStringLiteral("01,25"));
    poe(longa, 49, QStringLiteral("RUA DAS FLORES 10"));
    poe(longa, 139, QStringLiteral("SP"));
    poe(longa, 209, QStringLiteral("contato@tres.com.br"));
    local(42, pacote({
                  QStringLiteral("FED0001OUTRA OUTRO NOME"),
                  longa,
                  QStringLiteral("FED0004CURTA EDITORA QUATRO"),
                  produto("I", "000040", "ED0003", "", QStringLiteral("DA TRES"), "00010,00"),
                  QStringLiteral("SPOE   POESIA"),
                  QStringLiteral("SLIT      "),
                  QStringLiteral("J000010000010"),
                  QStringLiteral("J000012000011"),
                  QStringLiteral("UED0002ED0001"),
                  QStringLiteral("UED0001ED0001"),
              }));
    ScopedUi ui;
    catalog::TFrmImpAut f;
    ASSERT_TRUE(f.importa(42)) << ui.texts().join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select nome from cliforn where codigo='ED0001'")).toString(), QStringLiteral("EDITORA UM"));
    EXPECT_EQ(scalar(QStringLiteral("select ddd from cliforn where codigo='ED0003'")).toString(), QStringLiteral("1,25"));
    EXPECT_EQ(scalar(QStringLiteral("select estado from cliforn where codigo='ED0003'")).toString(), QStringLiteral("SP"));
    EXPECT_EQ(scalar(QStringLiteral("select email from cliforn where codigo='ED0003'")).toString(),
              QStringLiteral("contato@tres.com.br"));
    EXPECT_EQ(scalar(QStringLiteral("select ativo from cliforn where codigo='ED0004'")).toString(), QStringLiteral("S"));
    EXPECT_TRUE(scalar(QStringLiteral("select endereco from cliforn where codigo='ED0004'")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("select ddd from cliforn where codigo='ED0004'")).isNull());
    EXPECT_DOUBLE_EQ(lv("sellpr", "000040").toDouble(), 12.5); // the new publisher's factor
    EXPECT_EQ(scalar(QStringLiteral("select nome from espec where codigo='POE'")).toString(), QStringLiteral("POESIA"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from espec where codigo='LIT'")), 0);
    // "J": movements move, both product rows stay.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movcli where nbook='000011'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook in ('000011','000012')")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='JuntarLv'")), 1);
    // "U": the products of the old publisher move to the kept one and the old record
    // goes; a publisher merged into itself stays.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where publisher='ED0002'")), 0);
    EXPECT_EQ(lv("publisher", "000013").toString(), QStringLiteral("ED0001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where codigo in ('ED0001','ED0002')")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='JuntarEd' and cliforn='ED0002' and nbook='ED0001'")), 1);
}

// The marketplace status after each line: "7" for a product line, "6" for a price
// and status line, for the marketplaces enabled for the product's publisher.
TEST_P(PacotesTest, TheMarketplaceStatusFollowsTheLines)
{
    exec(QStringLiteral("alter table edit_mp add ML %1").arg(conn().backend() == db::Backend::PostgreSQL
                                                                  ? QStringLiteral("boolean") : QStringLiteral("integer")));
    exec(QStringLiteral("alter table st_mp add ML integer"));
    exec(QStringLiteral("insert into tab_mp (cod_mp, filial) values ('ML', '001')"));
    exec(QStringLiteral("insert into edit_mp (codigo, filial, ml) values ('ED0001', '001', ?)"), {true});
    for (const char* nb : {"000010", "000011", "000020"})
        exec(QStringLiteral("insert into st_mp (nbook, filial, ml) values (?, '001', 1)"), {QString::fromLatin1(nb)});
    local(42, pacote({preco("P", "000010", "00012,99", "N01022024"), preco("D", "000011", "00012,99"),
                      produto("I", "000020", "ED0001", "", QStringLiteral("NOVO"), "00010,00")}));
    ScopedUi ui;
    catalog::TFrmImpAut f;
    ASSERT_TRUE(f.importa(42)) << ui.texts().join('|').toStdString();
    const auto status = [&](const char* nb) {
        return conta(QStringLiteral("select ml from st_mp where nbook=?"), {QString::fromLatin1(nb)});
    };
    EXPECT_EQ(status("000010"), 6);
    EXPECT_EQ(status("000011"), 1); // its publisher is not on the marketplace
    EXPECT_EQ(status("000020"), 7);
}

// A header counting 1 is recorded with nothing applied; a short package or a header
// that cannot be read records nothing.
TEST_P(PacotesTest, HeaderCountsAndShortPackages)
{
    ScopedUi ui;
    catalog::TFrmImpAut f;
    local(42, pacote({QStringLiteral("Qdelete from livros")}, "20/03/24", 1));
    EXPECT_TRUE(f.importa(42));
    EXPECT_EQ(ultArq(), 42);
    EXPECT_EQ(bdAtual(), QDate(2024, 3, 20));
    EXPECT_EQ(livros(), 5);
    for (const QByteArray& ruim : {pacote({QStringLiteral("Qdelete from livros")}, "21/03/24", 3),
                                   pacote({QStringLiteral("Qdelete from livros")}, "2024-03-21"),
                                   QByteArray("VPCAB  00000x21/03/24\r\nQdelete from livros\r\n")}) {
        local(43, ruim);
        EXPECT_FALSE(f.importa(43));
        EXPECT_EQ(ultArq(), 42);
        EXPECT_EQ(livros(), 5);
    }
    EXPECT_TRUE(ui.texts().isEmpty());
}

NVX_INSTANTIATE_DB_TEST(PacotesTest);

} // namespace
