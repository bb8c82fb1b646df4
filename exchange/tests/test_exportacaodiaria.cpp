// The daily files of the catalog services on a fixture month: the BookInfo package
// file by file and line by line, its archive, its sending through a stand-in of the
// storage tool, and the Esphera sales file; both screens driven by their buttons.
// Both engines.
#include "core/forms/telas.h"
#include "core/principal/servicos.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/daily_files/arquivocsv.h"
#include "exchange/daily_files/arquivoesphera.h"
#include "exchange/daily_files/arquivosbookinfo.h"
#include "exchange/daily_files/registroarquivosdiarios.h"
#include "exchange/tfrmesphera.h"
#include "exchange/tfrmyandeh.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/installsettings.h"
#include "platform/base/windows1252.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QRegularExpression>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::exchange::ArquivoCsv;
using nvx::exchange::ArquivoEsphera;
using nvx::exchange::ArquivosBookInfo;

namespace {

// The fixture period, both days counted. Of branch 001, orders 101 to 104 fall inside it and 105,
// on 6 March, falls just after. Cria takes the last day first, so calls read Cria(kFim, kInicio).
const QDate kInicio(2024, 3, 1);
const QDate kFim(2024, 3, 5);

// Reads a whole file as lines, decoded as UTF-8 or, with utf8 false, as Windows-1252. A file that
// can't be opened gives one marker line instead of an empty list, so a failed comparison shows
// that the file was missing.
QStringList linhasDe(const QString& caminho, bool utf8 = true)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<sem arquivo>")};
    QByteArray b = f.readAll();
    const QString texto = utf8 ? QString::fromUtf8(b) : fromWindows1252(b);
    // One carriage return anywhere makes CRLF the separator for the whole text, so a lone line
    // feed in such a file stays inside its line and breaks the comparison.
    QStringList r = texto.split(texto.contains(QLatin1Char('\r')) ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    // The line end after the last row leaves one empty piece, which is dropped. Only one is
    // removed, so an extra blank line at the end still shows up.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Fills a small database for two branches and gives each test its own program folder. The tests
// then run the exporters directly or through their screens and compare the files with the rows put
// in here. A test that calls ferramentaAws has to call restauraCaminho itself, because TearDown
// leaves PATH alone.
class ArquivosDiariosTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        qputenv("NVX_HOME", home_.path().toUtf8());
        // The quotes, the punctuated CGC and the hyphen in the CEP are there on purpose: loja.csv
        // must double the quotes and carry the two numbers as digits only.
        exec(QStringLiteral("insert into empresa (filial, cgc, razsocial, cnae, endereco, num, cep, cidade, estado) values "
                            "('001', '12.345.678/0001-90', 'LIVRARIA \"BOA\" LTDA', '4761001', 'RUA A', '10', '01234-567', "
                            "'SAO PAULO', 'SP')"));
        // The second branch has its own sale and stock, so rows leaking into the files of 001
        // would be noticed.
        exec(QStringLiteral("insert into empresa (filial, cgc) values ('002', '98.765.432/0001-10')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('E00001', 'F', 'EDITORA UM')"));
        exec(QStringLiteral("insert into espec (codigo, nome) values ('012', 'ROMANCE')"));
        // No product of this section is sold by branch 001 in the period, apart from the cancelled
        // sale, so classificacao.csv must not mention PAPELARIA.
        exec(QStringLiteral("insert into secao (codigo, nome) values ('2', 'PAPELARIA')"));
        // A new book, a used one (class 10121) and a stationery item of section 2.
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, cst, subj1, statcd, publisher) values "
                            "('000001', '9788500000011', 'DOM \"CASMURRO\"', '1', null, null, 'E00001')"));
        // The comma in the title tests quoting. Its cst, subj1 and statcd give 1, 012 and 1,
        // joined as 10121.
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, cst, subj1, statcd, publisher) values "
                            "('000002', '9788500000028', 'USADO, RARO', 'L', '012', 'U', 'E00001')"));
        // A subject of blanks and a null publisher: this product reaches the expected BookInfo
        // files only through the stock.
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, cst, subj1, statcd, publisher) values "
                            "('000003', '7890000000001', 'CADERNO', '2', '   ', null, null)"));
        // The two items below add up to this total, 18.00 + 20.00 = 38.00. It is the one order
        // expected in venda.csv.
        venda(101, "2", nullptr, kInicio, "09:05", 38.00, "01");
        // Two copies at a list price of 10.00 sold for 18.00 leave a discount of 2.00. With four
        // implied decimals, quantity and discount are both written as 20000.
        item(101, "000001", 2, 10.00, 18.00, 9.00);
        item(101, "000002", 1, 20.00, 20.00, 20.00);
        venda(102, "0", "2", QDate(2024, 3, 2), "10:30", 80.00, "02"); // a cancelled sale
        item(102, "000003", 4, 20.00, 80.00, 20.00);
        venda(103, "4", nullptr, QDate(2024, 3, 3), "14:00", 30.00, "01"); // a return
        item(103, "000001", 3, 10.00, 30.00, 10.00);
        // No item rows belong to this order. The Esphera file lists it as a sale of 50, while
        // venda.csv and status.csv leave it out.
        venda(104, "L", "0", QDate(2024, 3, 4), "15:00", 50.00, "01");     // written off as "0"
        venda(105, "2", nullptr, QDate(2024, 3, 6), "08:00", 10.00, "01"); // after the period
        // It shares its day with the cancelled order 102, so 2 March has orders in the table and
        // still no valid sale for branch 001.
        venda(106, "2", nullptr, QDate(2024, 3, 2), "08:00", 10.00, "01", "002"); // another branch
        item(106, "000003", 1, 10.00, 10.00, 10.00);
        // The stock written is the sum of the four quantity columns, with null taken as 0: product
        // 000001 has 2 + 1 + 0 + 0 = 3 and 000003 has 0 + 0 + 3 + null = 3, both written as 30000.
        // Product 000002 adds up to 0 and gets no row. The one bound value is the update time of
        // 000001, expected back as 20240305183015.
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, dp, ev, dtatu) values "
                            "('000001', '001', 2, 1, 0, 0, ?), ('000002', '001', 0, 0, 0, 0, null), "
                            "('000003', '001', 0, 0, 3, null, null), ('000001', '002', 9, 0, 0, 0, null)"),
             {QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15))});
    }
    void TearDown() override
    {
        // Settings made by a test are reached through a shared function, not a member of the
        // fixture, so they are cleared here before the next test starts.
        installSettings().clear();
        qunsetenv("NVX_HOME");
        SistemaTest::TearDown();
    }
    // Inserts one order. A null bx pointer becomes a database null, not an empty text. The day is
    // stored at midnight and the time goes into its own text column, so the exporters have to join
    // the two: 1 March and "09:05" become 20240301090500.
    void venda(int nped, const char* op, const char* bx, const QDate& dia, const char* hora, double valor, const char* caixa,
               const char* filial = "001")
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, dtped, hora, vlped, caixa, filial) values (?,?,?,?,?,?,?,?)"),
             {nped, QString::fromLatin1(op), bx ? QVariant(QString::fromLatin1(bx)) : QVariant(), QDateTime(dia, QTime(0, 0)),
              QString::fromLatin1(hora), valor, QString::fromLatin1(caixa), QString::fromLatin1(filial)});
    }
    // Inserts one order line. prlista and prunit are prices for one copy, while vlvenda is the
    // total of the line. No line number is stored; the 1 and 2 expected in vendaitem.csv are given
    // by the exporter.
    void item(int nped, const char* nbook, int qtde, double prlista, double vlvenda, double prunit)
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, vlvenda, prunit) values (?,?,?,?,?,?)"),
             {nped, QString::fromLatin1(nbook), qtde, prlista, vlvenda, prunit});
    }
    // Ends with a slash, so the callers append relative names directly.
    QString programa() const { return home_.path() + QLatin1Char('/'); }
    QString csv(const QString& nome) const { return programa() + QStringLiteral("BookInfo/csv/") + nome; }
    // A stand-in of the storage tool first on the search path: records its arguments
    // and working folder, then answers `saida` (or hangs with "hang").
    void ferramentaAws(const QString& saida)
    {
        // The script goes into a folder of its own under the program folder, and that folder is
        // put in front of PATH.
        const QString pasta = programa() + QStringLiteral("bin");
        QDir().mkpath(pasta);
        const QString script = pasta + QStringLiteral("/aws");
        // The script records its folder and arguments before it answers, so a missing aws.args
        // proves that it never started. Its error line repeats the fourth argument, the
        // destination address, which contains the account key; the masking check depends on that.
        const QString corpo = QStringLiteral("#!/bin/sh\npwd > \"%1/aws.pwd\"\nfor a in \"$@\"; do echo \"$a\"; done > \"%1/aws.args\"\n")
                                  .arg(programa())
                              + (saida == QLatin1String("hang") ? QStringLiteral("sleep 30\n")
                                                                 : QStringLiteral("echo \"falhou: $4\" >&2\nexit %1\n").arg(saida));
        ASSERT_TRUE(nvx::testing::gravaArquivo(script, corpo.toUtf8()));
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        caminhoAntes_ = qgetenv("PATH");
        qputenv("PATH", (pasta + QLatin1Char(':')).toUtf8() + caminhoAntes_);
    }
    // Sets the two values that the sending tests start from. The destination folder is left alone:
    // one test sets it itself and the screen test sends without it.
    void destinoValido()
    {
        installSettings().set(QStringLiteral("BookInfo/Bucket"), QStringLiteral("yandeh-dados"));
        installSettings().set(QStringLiteral("BookInfo/ChaveConta"), QStringLiteral("0123456789abcdef0123456789abcdef012345678"));
    }
    void restauraCaminho()
    {
        // Does nothing when no path was saved. The saved value is kept, so a second call is
        // harmless.
        if (!caminhoAntes_.isEmpty())
            qputenv("PATH", caminhoAntes_);
    }

    // The folder and all that a test wrote into it are deleted with the fixture object.
    QTemporaryDir home_;
    QByteArray caminhoAntes_;
};

// Checks the plain formatting functions without a database. A class code is one section digit,
// three subject digits and a last digit of 1 for a used item: "L", "012", "U" give 1 + 012 + 1. A
// blank subject becomes 000, and a missing section becomes 1. Esphera values come in
// ten-thousandths and lose their trailing zeros: 1005000 is 100,5 and -300000 is -30.
TEST(ArquivoCsvTest, ValuesAreQuotedWithInnerQuotesDoubled)
{
    EXPECT_EQ(ArquivoCsv::campo(QStringLiteral("a\"b,c")), QStringLiteral("\"a\"\"b,c\""));
    EXPECT_EQ(ArquivoCsv::campo(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(exchange::ClasseBookInfo(QStringLiteral("L"), QStringLiteral("012"), QStringLiteral("U")), QStringLiteral("10121"));
    EXPECT_EQ(exchange::ClasseBookInfo(QString(), QStringLiteral(" "), QString()), QStringLiteral("10000"));
    EXPECT_EQ(exchange::ClasseBookInfo(QStringLiteral("2"), QString(), QStringLiteral("S")), QStringLiteral("20001"));
    EXPECT_EQ(exchange::ValorEsphera(1005000), QStringLiteral("100,5"));
    EXPECT_EQ(exchange::ValorEsphera(-300000), QStringLiteral("-30"));
    EXPECT_EQ(exchange::ValorEsphera(1234500), QStringLiteral("123,45"));
}

// Runs one full export in the order PreparaPastas, Config, Cria, Compactar, and compares the files
// with the fixture rows. Amounts and quantities in these files have four implied decimals, so
// 38.00 is written as 380000.
TEST_P(ArquivosDiariosTest, TheBookInfoFilesCarryTheBranchsPeriodLineByLine)
{
    ArquivosBookInfo a(DM->connection(), programa(), QStringLiteral("001"));
    a.PreparaPastas();
    // A return file of an earlier run is never packed again.
    ASSERT_TRUE(nvx::testing::gravaArquivo(csv(QStringLiteral("devolucaoitem.csv")), "antigo"));
    // Config fixes the archive's name before a file is written: the CGC without punctuation, then
    // the run's moment, 6 March 07:08:09, as 20240306070809. The month folder 202403 must exist
    // afterwards.
    a.Config(kFim, QDateTime(QDate(2024, 3, 6), QTime(7, 8, 9)));
    EXPECT_EQ(a.nomeArquivo(), QStringLiteral("12345678000190_MOVIMENTO_20240306070809.zip"));
    EXPECT_TRUE(QFileInfo(programa() + QStringLiteral("BookInfo/202403")).isDir());
    // The step numbers are not consecutive: 4, 7 and 8 are skipped. A caller should use them as
    // positions on a bar and not count the calls.
    QList<int> passos;
    ASSERT_TRUE(a.Cria(kFim, kInicio, [&](int n) { passos << n; }));
    EXPECT_EQ(passos, (QList<int>{0, 1, 2, 3, 5, 6, 9, 10, 11, 12}));
    EXPECT_EQ(linhasDe(csv(QStringLiteral("versao.txt"))), QStringList{QStringLiteral("Yandeh Dados Externos v 8")});

    QFile loja(csv(QStringLiteral("loja.csv")));
    ASSERT_TRUE(loja.open(QIODevice::ReadOnly));
    // The files differ here: loja.csv starts directly with its header, while produto.csv must
    // start with the three bytes of the mark. peek leaves the read position where it was.
    EXPECT_FALSE(loja.peek(3) == QByteArray("\xEF\xBB\xBF")) << "loja.csv carries no byte-order mark";
    // Street and number are joined with a comma inside one quoted field. The quotes in the company
    // name are doubled, and GRUPO is written as an empty quoted value.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("loja.csv"))),
              (QStringList{"CNPJ,RAZAO,CNAE,ENDERECO,CEP,CIDADE,UF,GRUPO,TIPO_LOJA,SEGMENTO,CANAL",
                           "\"12345678000190\",\"LIVRARIA \"\"BOA\"\" LTDA\",\"4761001\",\"RUA A, 10\",\"01234567\",\"SAO PAULO\","
                           "\"SP\",\"\",\"LIVRARIA\",\"COMERCIO DE LIVROS\",\"LIVRARIA\""}));
    QFile produto(csv(QStringLiteral("produto.csv")));
    ASSERT_TRUE(produto.open(QIODevice::ReadOnly));
    // Titles are treated differently from the company name: each quote becomes a blank, so the
    // first title ends up with two spaces in the middle and one at the end. A comma in a title
    // stays.
    EXPECT_EQ(produto.peek(3), QByteArray("\xEF\xBB\xBF"));
    // Sold products of the branch: the cancelled sale and the other branch's sale add none.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("produto.csv"))).mid(1),
              (QStringList{"\"000001\",\"9788500000011\",\"DOM  CASMURRO \",\"UN\",\"10000\",\"10000\",\"EDITORA UM\","
                           "\"EDITORA UM\",\"\",\"\",\"12345678000190\",\"9788500000011\",\"10000\"",
                           "\"000002\",\"9788500000028\",\"USADO, RARO\",\"UN\",\"10000\",\"10121\",\"EDITORA UM\","
                           "\"EDITORA UM\",\"\",\"\",\"12345678000190\",\"9788500000028\",\"10000\""}));
    // The classes form a tree of three levels, where each code extends its parent: 1, then 1012,
    // then 10121. Only branches that lead to a sold product are written, and each node appears
    // once.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("classificacao.csv"))),
              (QStringList{"\xEF\xBB\xBF" "ID,DESCRICAO,PARENT,NIVEL", "\"1\",\"Livros\",\"\",\"1\"", "\"1000\",\"Geral\",\"1\",\"2\"",
                           "\"10000\",\"Produto Novo\",\"1000\",\"3\"", "\"1012\",\"ROMANCE\",\"1\",\"2\"",
                           "\"10121\",\"Produto Usado\",\"1012\",\"3\""}));
    // Order 101 alone qualifies. The cancelled 102, the return 103 and the written-off 104 are in
    // the period but are not rows of this file.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("venda.csv"))).mid(1),
              (QStringList{"\"101\",\"12345678000190\",\"01\",\"20240301090500\",\"0\",\"0\",\"380000\",\"1\",\"\""}));
    // 2 × 10.00 sold for 18.00: 20000, 20000, 100000, 200000.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("vendaitem.csv"))).mid(1),
              (QStringList{"\"12345678000190\",\"01\",\"101\",\"1\",\"000001\",\"9788500000011\",\"20000\",\"0\",\"20000\","
                           "\"100000\",\"200000\"",
                           "\"12345678000190\",\"01\",\"101\",\"2\",\"000002\",\"9788500000028\",\"10000\",\"0\",\"0\","
                           "\"200000\",\"200000\""}));
    // Status 1 marks a valid sale and 2 a cancelled one, so 102 shows up here although venda.csv
    // leaves it out.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("status.csv"))).mid(1),
              (QStringList{"\"12345678000190\",\"01\",\"101\",\"20240301090500\",\"1\"",
                           "\"12345678000190\",\"02\",\"102\",\"20240302103000\",\"2\""}));
    EXPECT_EQ(linhasDe(csv(QStringLiteral("devolucao.csv"))).mid(1),
              (QStringList{"\"103\",\"12345678000190\",\"20240303140000\",\"\""}));
    // In this file the price comes before the quantity: 100000 is 10.00 and 30000 is three copies.
    EXPECT_EQ(linhasDe(csv(QStringLiteral("devolucaoitem.csv"))).mid(1),
              (QStringList{"\"103\",\"12345678000190\",\"1\",\"000001\",\"9788500000011\",\"DOM  CASMURRO \",\"100000\",\"30000\""}));
    const QStringList estoque = linhasDe(csv(QStringLiteral("estoque.csv")));
    // The header and two products. The size must be right before the lines are indexed below.
    ASSERT_EQ(estoque.size(), 3);
    // Product 000003 has no update time in the database, so the stamp can't be known beforehand.
    // The sixth field is taken from the line itself and cut to 14 characters, which checks only
    // its length and place. Splitting at commas works because no earlier field contains one.
    EXPECT_EQ(estoque[1], QStringLiteral("\"12345678000190\",\"000003\",\"7890000000001\",\"CADERNO\",\"30000\",\"")
                              + estoque[1].section(QLatin1Char(','), 5).mid(1, 14) + QStringLiteral("\""));
    EXPECT_EQ(estoque[2], QStringLiteral("\"12345678000190\",\"000001\",\"9788500000011\",\"DOM  CASMURRO \",\"30000\","
                                         "\"20240305183015\""));

    // The archive: this run's files and versao.txt, under their bare names.
    QString erro;
    ASSERT_TRUE(a.Compactar(&erro)) << erro.toStdString();
    QTemporaryDir fora;
    // Unpacking into a fresh folder shows what the archive really holds, apart from whatever lies
    // in the csv folder.
    ASSERT_TRUE(archive::ArquivoZip::descompacta(a.pastaArquivo() + a.nomeArquivo(), fora.path(), &erro)) << erro.toStdString();
    // Sorting by name keeps the check independent of the order in which the files were packed.
    QStringList nomes = QDir(fora.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(nomes, (QStringList{"classificacao.csv", "devolucao.csv", "devolucaoitem.csv", "estoque.csv", "loja.csv",
                                  "produto.csv", "status.csv", "venda.csv", "vendaitem.csv", "versao.txt"}));
}

// The csv folder is reused from run to run, so a return file left there could slip into the
// archive of a period without returns. 1 March has only the sale 101.
TEST_P(ArquivosDiariosTest, APeriodWithoutReturnsPacksNoReturnFileOfAnEarlierRun)
{
    ArquivosBookInfo a(DM->connection(), programa(), QStringLiteral("001"));
    a.PreparaPastas();
    // Plants the leftover file. Cria has to delete it, not merely skip it when packing.
    ASSERT_TRUE(nvx::testing::gravaArquivo(csv(QStringLiteral("devolucao.csv")), "antigo"));
    a.Config(QDate(2024, 3, 1), QDateTime::currentDateTime());
    ASSERT_TRUE(a.Cria(QDate(2024, 3, 1), QDate(2024, 3, 1)));
    EXPECT_FALSE(QFile::exists(csv(QStringLiteral("devolucao.csv"))));
    // A full archive holds ten files; without the two return files and versao.txt, seven remain.
    EXPECT_EQ(a.escritos().size(), 7);
    QString erro;
    ASSERT_TRUE(a.Compactar(&erro));
    QTemporaryDir fora;
    ASSERT_TRUE(archive::ArquivoZip::descompacta(a.pastaArquivo() + a.nomeArquivo(), fora.path(), &erro));
    EXPECT_FALSE(QFile::exists(fora.path() + QStringLiteral("/devolucao.csv")));
    EXPECT_FALSE(QFile::exists(fora.path() + QStringLiteral("/devolucaoitem.csv")));
    // A day whose only sale is cancelled, beside another branch's sale, writes nothing.
    EXPECT_FALSE(a.Cria(QDate(2024, 3, 2), QDate(2024, 3, 2)));
    // After Cria has answered false, the venda.csv of the earlier run is still there. The result
    // tells whether there was something to export; the presence of a file does not.
    EXPECT_TRUE(QFile::exists(csv(QStringLiteral("venda.csv"))));
}

// Needs a finished archive first, then tries Envia with refused settings, a working tool, a
// failing tool and one that never answers in time.
TEST_P(ArquivosDiariosTest, TheArchiveIsSentByTheToolWithoutAShellAndOnlyExitZeroCounts)
{
    ArquivosBookInfo a(DM->connection(), programa(), QStringLiteral("001"));
    a.PreparaPastas();
    a.Config(kFim, QDateTime(QDate(2024, 3, 6), QTime(7, 8, 9)));
    ASSERT_TRUE(a.Cria(kFim, kInicio));
    QString erro;
    ASSERT_TRUE(a.Compactar(&erro));

    // Settings that would add an argument or reach elsewhere are refused before the
    // tool starts.
    ferramentaAws(QStringLiteral("0"));
    // In a shell this value would start a second command. As a setting it must be refused
    // outright.
    installSettings().set(QStringLiteral("BookInfo/Bucket"), QStringLiteral("x & rm -rf ~"));
    EXPECT_FALSE(a.Envia({}, &erro));
    EXPECT_EQ(erro, QStringLiteral("Ocorreu erro ao enviar o arquivo BOOKINFO"));
    EXPECT_FALSE(QFile::exists(programa() + QStringLiteral("aws.args")));
    destinoValido();
    // The bucket and the key are valid now, so the folder that climbs out with ".." is the only
    // reason left for the refusal.
    installSettings().set(QStringLiteral("BookInfo/PastaDestino"), QStringLiteral("../outra"));
    EXPECT_FALSE(a.Envia({}, &erro));
    EXPECT_FALSE(QFile::exists(programa() + QStringLiteral("aws.args")));
    installSettings().set(QStringLiteral("BookInfo/PastaDestino"), QStringLiteral("Norvane"));

    // The status texts are collected in order. The last one is empty, which clears the message
    // once the sending is over.
    QStringList situacoes;
    EXPECT_TRUE(a.Envia([&](const QString& t) { situacoes << t; }, &erro)) << erro.toStdString();
    // Exactly four arguments. The source is a bare file name, so it is found only if the tool runs
    // in the archive's folder, which the next check confirms.
    EXPECT_EQ(linhasDe(programa() + QStringLiteral("aws.args")),
              (QStringList{"s3", "cp", a.nomeArquivo(),
                           "s3://yandeh-dados/0123456789abcdef0123456789abcdef012345678/Norvane/data/" + a.nomeArquivo()}));
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and pwd could then report another spelling of it.
    EXPECT_EQ(QDir(linhasDe(programa() + QStringLiteral("aws.pwd")).value(0)).canonicalPath(),
              QDir(a.pastaArquivo()).canonicalPath());
    EXPECT_EQ(situacoes, (QStringList{"Copiando Arquivo BookInfo...", "Criando Arquivo de Envio...",
                                      "Enviando Arquivo para BookInfo...", ""}));
    // No batch file anywhere in the program folder.
    QDirIterator it(programa(), QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().endsWith(QStringLiteral("ENVIA.BAT"), Qt::CaseInsensitive));
    restauraCaminho();

    // A refusal: the tool's error output reaches the trace with the account key masked.
    ferramentaAws(QStringLiteral("1"));
    QStringList rastro;
    // A Qt message handler is a plain function pointer, so the lambda can't capture the list and
    // reaches it through this static pointer. The pointer is set again on each run because the
    // test runs once per engine, each time with a new local list.
    static QStringList* destinoRastro = nullptr;
    destinoRastro = &rastro;
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        *destinoRastro << m;
    });
    EXPECT_FALSE(a.Envia({}, &erro));
    // The former handler comes back before the checks, so no later message is written into a list
    // that ends with this test.
    qInstallMessageHandler(anterior);
    // Both checks are needed: the first proves that the tool's error line, key included, was
    // traced at all, and the second that the key itself did not get through.
    EXPECT_TRUE(rastro.join(QLatin1Char('|')).contains(QStringLiteral("falhou"))) << rastro.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(rastro.join(QLatin1Char('|')).contains(QStringLiteral("0123456789abcdef0123456789abcdef012345678")));
    restauraCaminho();
    ferramentaAws(QStringLiteral("hang"));
    installSettings().set(QStringLiteral("BookInfo/TempoEnvio"), QStringLiteral("1"));
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(a.Envia({}, &erro));
    EXPECT_LT(relogio.elapsed(), 15000);
    restauraCaminho();
}

// DTSPREMIUM must move only after a successful sending. The first screen fails twice and leaves it
// at 1 February; the second succeeds and moves it to the last day of the period.
TEST_P(ArquivosDiariosTest, TheYandehScreenSendsAndRecordsOnlyOnSuccess)
{
    DM->CFG.setSql(QStringLiteral("select * from cfg"));
    exec(QStringLiteral("insert into cfg (nrohd, filial, dtspremium) values ('1', '001', ?)"), {QDate(2024, 2, 1)});
    // Opened after the insert, so that the data set holds the new row.
    DM->CFG.open();
    nvx::testing::ScopedUi ui;
    destinoValido();
    ferramentaAws(QStringLiteral("1"));
    {
        exchange::TFrmYandeh f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Arquivos de Integração BookInfo"));
        EXPECT_EQ(nvx::testing::child<QPushButton>(f, QStringLiteral("BtnOK")).text(), QStringLiteral("&Arquivo"));
        // The screen proposes yesterday as its last day, so the test has to set both dates to
        // reach the fixture's sales.
        EXPECT_EQ(f.DtFim(), QDate::currentDate().addDays(-1));
        // These two days lie before the first order, so the screen stops with its message before
        // the sending.
        f.DtInicio->setDate(QDate(2024, 2, 1));
        f.DtFim_->setDate(QDate(2024, 2, 2));
        nvx::testing::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem vendas nessa data"));
        f.DtInicio->setDate(kInicio);
        f.DtFim_->setDate(kFim);
        nvx::testing::click(f, QStringLiteral("BtnOK"));
        // The first message, from the click without sales, is skipped. Then come the error text
        // that Envia also gives and the screen's own.
        EXPECT_EQ(ui.texts().mid(1), (QStringList{"Ocorreu erro ao enviar o arquivo BOOKINFO", "Erro ao enviar Arquivo BOOKINFO"}));
        EXPECT_EQ(DM->CFG[QStringLiteral("DTSPREMIUM")].asDate(), QDate(2024, 2, 1));
    }
    restauraCaminho();
    ferramentaAws(QStringLiteral("0"));
    exchange::TFrmYandeh f;
    f.DtInicio->setDate(kInicio);
    f.DtFim_->setDate(kFim);
    nvx::testing::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo BOOKINFO enviado"));
    // Cria's last step is 12; the screen carries the bar on to 14 for the work after it.
    EXPECT_EQ(nvx::testing::child<QProgressBar>(f, QStringLiteral("Barra1")).value(), 14);
    // Read with a query of its own, so the date must have reached the table and not only the open
    // data set.
    EXPECT_EQ(db::Field::toDate(scalar(QStringLiteral("select dtspremium from cfg"))), kFim);
    restauraCaminho();
    DM->CFG.close();
}

// The day's file grows with each run: rows already there are kept, and an order found again
// replaces its row instead of adding one. Sales and cancelled returns are positive, returns and
// cancelled sales negative.
TEST_P(ArquivosDiariosTest, TheEspheraFileKeepsTheDaysEarlierRowsAndEachOrderOnce)
{
    ArquivoEsphera a(DM->connection(), programa(), QStringLiteral("001"));
    a.Config(QDate(2024, 3, 7));
    EXPECT_TRUE(a.caminho().endsWith(QStringLiteral("/ESPHERA/VENDAS_20240307.txt")));
    // February has no orders. The answer is false and no file holding only a header is left
    // behind.
    EXPECT_FALSE(a.Cria(QDate(2024, 2, 28), QDate(2024, 2, 1)));
    EXPECT_FALSE(QFile::exists(a.caminho()));
    // Turns the return 103 into a cancelled one, so its 30 counts as positive again. Order 107
    // below is a live return and is expected as -7,5.
    exec(QStringLiteral("update ctr set op = '0', bx = '4' where nped = 103"));
    venda(107, "4", nullptr, QDate(2024, 3, 3), "11:15", 7.50, "01");
    ASSERT_TRUE(a.Cria(QDate(2024, 3, 3), kInicio));
    EXPECT_EQ(linhasDe(a.caminho(), false),
              (QStringList{"ID;DATA;VALOR;TIPO", "101;2024-03-01 09:05:00;38;VENDA", "102;2024-03-02 10:30:00;-80;CANC VENDA",
                           "103;2024-03-03 14:00:00;30;CANC DEV", "107;2024-03-03 11:15:00;-7,5;DEV"}));
    // A later run of the same day adds its rows and writes an order again only once.
    exec(QStringLiteral("update ctr set vlped = 100.5 where nped = 105"));
    // This period overlaps the first one on 3 March. Orders 101 and 102 survive from the file
    // alone, 103 and 107 are found again and stay single, and 104 and 105 are new. The rows follow
    // the order number, not the date: 107 of 3 March comes after 105 of 6 March.
    ASSERT_TRUE(a.Cria(QDate(2024, 3, 6), QDate(2024, 3, 3)));
    EXPECT_EQ(linhasDe(a.caminho(), false),
              (QStringList{"ID;DATA;VALOR;TIPO", "101;2024-03-01 09:05:00;38;VENDA", "102;2024-03-02 10:30:00;-80;CANC VENDA",
                           "103;2024-03-03 14:00:00;30;CANC DEV", "104;2024-03-04 15:00:00;50;VENDA", "105;2024-03-06 08:00:00;100,5;VENDA",
                           "107;2024-03-03 11:15:00;-7,5;DEV"}));
    // A folder that cannot be written keeps the earlier file whole.
    QFile::setPermissions(a.pasta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // An account with full rights, such as root, can write in spite of the permissions. The
    // failure can't be provoked then, so the checks are skipped.
    if (!QFileInfo(a.pasta()).isWritable()) {
        // Here Cria fails with an error that erroDe turns into text; its return value is not
        // looked at.
        EXPECT_FALSE(nvx::testing::SistemaTest::erroDe([&] { a.Cria(QDate(2024, 3, 6), QDate(2024, 3, 1)); }).isEmpty());
        // The header and the six orders of the previous run.
        EXPECT_EQ(linhasDe(a.caminho(), false).size(), 7);
    }
    // Write permission is given back because the temporary folder can't be emptied without it.
    QFile::setPermissions(a.pasta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Follows the start-up path, where the Esphera export is made through the registered services and
// used through its interface, without a user pressing a button.
TEST_P(ArquivosDiariosTest, TheScreensAreRegisteredForTheirCommandsAndTheStartUp)
{
    exchange::registraArquivosDiarios();
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmYandeh")));
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmEsphera")));
    DM->CFG.setSql(QStringLiteral("select * from cfg"));
    exec(QStringLiteral("insert into cfg (nrohd, filial) values ('1', '001')"));
    DM->CFG.open();
    nvx::testing::ScopedUi ui;
    std::unique_ptr<core::ExportacaoDiaria> f = core::servicosInicio().CriaEsphera();
    ASSERT_TRUE(f);
    // Only borrowed: f owns the screen, so this pointer is dead after f.reset().
    auto* tela = dynamic_cast<exchange::TFrmEsphera*>(f.get());
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    // The screen itself was found visible just before, so the button is hidden in its own right
    // and not because of its parent.
    EXPECT_FALSE(nvx::testing::child<QPushButton>(*tela, QStringLiteral("BtnOK")).isVisible());
    f->Config(kFim);
    ASSERT_TRUE(f->Cria(kFim, kInicio));
    EXPECT_TRUE(f->TemVendas());
    // The date stored is the one the screen holds, yesterday by default, and not the kFim passed
    // to Cria. The check below therefore expects yesterday.
    f->GravarDt(f->DtFim());
    EXPECT_EQ(db::Field::toDate(scalar(QStringLiteral("select dtesphera from cfg"))), QDate::currentDate().addDays(-1));
    EXPECT_TRUE(ui.texts().isEmpty());
    // The screen goes first, then the registered screens and the start-up services are emptied.
    // Both are shared by the whole program and would otherwise reach later tests.
    f.reset();
    core::limpaTelas();
    core::servicosInicio() = core::ServicosInicio();
    DM->CFG.close();
}

// The TEST_P cases above run only through this line, once for each engine. ArquivoCsvTest is a
// plain TEST and runs once.
NVX_INSTANTIATE_DB_TEST(ArquivosDiariosTest);

} // namespace
