// The stock and status files sent back to the web shop, checked position by position,
// and what they carried recorded only once they reached the server. Both engines.
#include "core/sistema/chavelogsite.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/arquivossite.h"
#include "platform/db/connection.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/transaction.h"
#include "platform/testing/arquivoteste.h"
#include <QDir>
#include <QThread>
#include <mutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;
using nvx::core::DM;

namespace {

// 44 characters, which the longest status line carries at positions 40 to 83. The test stores it
// with "-nfe" after it, and the file must carry it without that ending.
const QString kChave = QStringLiteral("35260311222333000181550010000045671000045670");

// The fields of a fixed-width line: (first position, text expected there); the line's
// length must be `tamanho`.
struct CampoLinha {
    // Counted from 1, as in the layout; leiaute subtracts one for `mid`.
    int de;
    QString valor;
};

::testing::AssertionResult leiaute(const QString& linha, int tamanho, const std::vector<CampoLinha>& campos)
{
    // The length is checked first because the comparisons below look only at the listed fields,
    // and would miss a character too many at the end.
    if (linha.size() != tamanho)
        return ::testing::AssertionFailure() << "\"" << linha.toStdString() << "\" has " << linha.size() << " characters, not "
                                             << tamanho;
    // Compares only as many characters as the expected text has: {4, "00001234"} looks at
    // positions 4 to 11. Positions no entry covers are not checked.
    for (const CampoLinha& c : campos)
        if (linha.mid(c.de - 1, c.valor.size()) != c.valor)
            return ::testing::AssertionFailure() << "position " << c.de << " of \"" << linha.toStdString() << "\" is not \""
                                                 << c.valor.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

// Gives each test a folder of its own for the generated files and two products, one with an ISBN
// and a six-character code, the other with a short code and no ISBN. The tests make a file, read
// it back from the folder and pass the upload a function that answers in place of the server.
class ArquivosSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        // Runs first, because the inserts below go through helpers inherited from SistemaTest.
        SistemaTest::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        exec(QStringLiteral("insert into empresa (filial, snv) values ('001', 0)"));
        exec(QStringLiteral("insert into livros (nbook, isbn1, title) values ('000001', '9788535902778', 'A')"));
        // The short code shows the padding to six characters, and the null ISBN shows the field
        // left empty.
        exec(QStringLiteral("insert into livros (nbook, isbn1, title) values ('ABC', null, 'B')"));
    }
    // Ends with a slash because file names are simply appended to it, here and in the classes
    // under test.
    QString pasta() const { return pasta_.path() + QLatin1Char('/'); }
    // Splitting after the last CRLF leaves an empty piece, dropped here so that the size of the
    // list is the number of lines written.
    QStringList linhas(const QString& nome)
    {
        return QString::fromLatin1(nvx::testing::leArquivo(pasta() + nome)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString texto(const QString& sql, const QVariantList& p = {}) { return scalar(sql, p).toString().trimmed(); }
    // Records one status and returns its key. The insert gives no nreg, so the database numbers
    // the row, and the highest number is the row just written as long as nobody else is inserting.
    // Without `nf` the row has a null invoice number; the series 1 and type NE match the invoice
    // the status test creates.
    int logsite(int stsite, int nsite, int nped, const QVariant& nf = QVariant(), const QString& vendedor = QStringLiteral("SITE"),
                const QString& filial = QStringLiteral("001"))
    {
        exec(QStringLiteral("insert into logsite (dtstatus, stsite, nsite, nped, nf, serie, tpnf, vendedor, filial) "
                            "values (?, ?, ?, ?, ?, '1', 'NE', ?, ?)"),
             {QDateTime(QDate(2026, 3, 2), QTime(10, 0)), stsite, nsite, nped, nf, vendedor, filial});
        return conta(QStringLiteral("select max(nreg) from logsite"));
    }
    // Builds a sender that always gives the same answer: 1 for a file that arrived, 0 for one the
    // server refused, -1 for a connection that failed. The pointer is captured as it is, so the
    // list must outlive the sender.
    static EnviaArquivoSite envio(int resposta, QStringList* enviados = nullptr)
    {
        return [=](const QString&, const QString& nome) {
            if (enviados)
                *enviados << nome;
            return resposta;
        };
    }
    // The folder and the files in it are deleted when the fixture is destroyed.
    QTemporaryDir pasta_;
};

// Follows the mark in estoque.atualizar: S for a changed product, T once a file carries it, null
// once the server has the file. The mark is cleared only by a successful upload, so a refused one
// loses no change.
TEST_P(ArquivosSiteTest, TheStockFileCarriesEachChangedProductUntilItReachedTheServer)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, atualizar) values ('000001', '001', 2, 0, 1, 'S')"));
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, disp_ff, atualizar) values ('ABC', '001', 3, 1, 0, 1, 'S')"));
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, atualizar) values ('000001', '002', 9, 'S')"));
    // Two units held by an open shop order.
    exec(QStringLiteral("insert into ctrped (nped, op, filial, nsite) values (1, 'O', '001', 77)"));
    // Takes up the two units in disp, and with the one in reserva more is spoken for than there
    // is, yet the file must say 0 and not a negative number.
    exec(QStringLiteral("insert into orc (nped, filial, nbook, qtde, baixa) values (1, '001', '000001', 2, 'R')"));

    EstoqueSite e(DM->connection(), pasta());
    ASSERT_TRUE(e.GeraExportEstoque());
    ASSERT_TRUE(e.Nome.startsWith(QStringLiteral("EST_")) && e.Nome.endsWith(QStringLiteral(".TXT")));
    EXPECT_EQ(e.Nome.size(), 4 + 14 + 4);
    // ABC has 3 in disp, 1 in dp and 1 in disp_ff, which makes 5. Its code is padded to six inside
    // the quotes, and nothing follows the last comma because it has no ISBN. The row of branch 002
    // is not listed.
    EXPECT_EQ(linhas(e.Nome), (QStringList{QStringLiteral("'000001',0,9788535902778"), QStringLiteral("'ABC   ',5,")}));

    // Refused by the server: the marks stay, and a product changed meanwhile joins them.
    EXPECT_FALSE(e.UpLoadEstoque(envio(0)));
    EXPECT_EQ(e.Erro, QStringLiteral("O arquivo de estoque ") + e.Nome + QStringLiteral(" não subiu. Entrar em contato com o suporte"));
    EXPECT_FALSE(e.UpLoadEstoque(envio(-1)));
    EXPECT_TRUE(e.Erro.isEmpty()) << "the connection already said why";
    // Making the file turned S into T, and neither failed upload touched it.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where filial='001' and atualizar='T'")), 2);
    // One product goes back to S while the other is still T; the next file must take both, hence
    // the two lines expected below.
    exec(QStringLiteral("update estoque set atualizar='S', disp=5 where nbook='000001' and filial='001'"));
    ASSERT_TRUE(e.GeraExportEstoque());
    EXPECT_EQ(linhas(e.Nome).size(), 2);
    EXPECT_TRUE(e.UpLoadEstoque(envio(1)));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where filial='001' and atualizar is not null")), 0);
    // Another branch's row was neither carried nor cleared, so it is still waiting.
    EXPECT_EQ(texto(QStringLiteral("select atualizar from estoque where filial='002'")), QStringLiteral("S"));

    // Nothing changed: no file, nothing to send.
    ASSERT_TRUE(e.GeraExportEstoque());
    EXPECT_TRUE(e.Nome.isEmpty());
    QStringList enviados;
    // Without a file the upload succeeds and does not call the sender, as the empty list shows.
    EXPECT_TRUE(e.UpLoadEstoque(envio(1, &enviados)));
    EXPECT_TRUE(enviados.isEmpty());
}

// Sorting by character codes would put "abd" after "ABE". The rows go in as ABE, abd, ABC, so the
// order of insertion cannot give the expected result either, and each code keeps its own case in
// the file.
TEST_P(ArquivosSiteTest, TheStockFileListsTheCodesAsTheDatabaseComparesThem)
{
    // Codes compare whatever their case: "abd" falls between "ABC" and "ABE".
    for (const char* codigo : {"ABE", "abd"}) {
        exec(QStringLiteral("insert into livros (nbook, isbn1, title) values (?, '1', 'T')"), {QString::fromLatin1(codigo)});
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, atualizar) values (?, '001', 1, 'S')"),
             {QString::fromLatin1(codigo)});
    }
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, atualizar) values ('ABC', '001', 1, 'S')"));
    EstoqueSite e(DM->connection(), pasta());
    ASSERT_TRUE(e.GeraExportEstoque());
    EXPECT_EQ(linhas(e.Nome),
              (QStringList{QStringLiteral("'ABC   ',1,"), QStringLiteral("'abd   ',1,1"), QStringLiteral("'ABE   ',1,1")}));
}

TEST_P(ArquivosSiteTest, AFileOfManyChangedProductsCarriesTheSameLines)
{
    // Many rows, marked and joined to the catalogue in one pass: the lines are the ones
    // a few rows give, a stock row without product left out (and still marked).
    const int n = 5200;
    {
        // One transaction around all the inserts, so that thousands of rows do not each cost a
        // commit.
        db::Transaction t(DM->connection());
        for (int i = 0; i < n; ++i) {
            const QString codigo = QStringLiteral("%1").arg(100000 + i);
            // Leaves rows 7, 1007, 2007, 3007, 4007 and 5007 without a product, which are the six
            // missing from the line count below.
            if (i % 1000 != 7)
                exec(QStringLiteral("insert into livros (nbook, isbn1, title) values (?, ?, 'T')"),
                     {codigo, i % 1000 == 3 ? QVariant() : QVariant(QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0')))});
            exec(QStringLiteral("insert into estoque (nbook, filial, disp, atualizar) values (?, '001', ?, 'S')"), {codigo, i % 7});
        }
        t.commit();
    }
    EstoqueSite e(DM->connection(), pasta());
    ASSERT_TRUE(e.GeraExportEstoque());
    const QStringList l = linhas(e.Nome);
    ASSERT_EQ(l.size(), n - 6);
    EXPECT_EQ(l.first(), QStringLiteral("'100000',0,9780000000000"));
    EXPECT_EQ(l.at(3), QStringLiteral("'100003',3,")) << "a product without ISBN";
    // Index 7 holds row 8 because row 7 was left out: code 100008, stock 8 % 7 = 1, and 978
    // followed by 8 in ten digits.
    EXPECT_EQ(l.at(7), QStringLiteral("'100008',1,9780000000008")) << "the stock row without product left out";
    // Row 5199 is the last: 5199 % 7 = 5.
    EXPECT_EQ(l.last(), QStringLiteral("'105199',5,9780000005199"));
    // All the rows are marked, the six that wrote no line included.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where atualizar='T'")), n);
}

// Covers statuses with a line, with item lines, with nothing to write, still waiting for data and
// too wide for the field, then a refused upload followed by an accepted one. The rows are marked
// with the file's number only after the server takes it.
TEST_P(ArquivosSiteTest, TheStatusFileLineByLineAndMarkedOnlyOnceSent)
{
    // The site order 10 (shop number 1234) and the invoice 4567 that served two of its items.
    exec(QStringLiteral("insert into orc (nreg, nped, filial, nbook, qtde, qtbaixa, baixa) values (501, 10, '001', '000001', 3, 0, 'E')"));
    // Five ordered and two already served, so the status 7 line for this item must say 03, not 05.
    exec(QStringLiteral("insert into orc (nreg, nped, filial, nbook, qtde, qtbaixa, baixa) values (502, 10, '001', 'ABC', 5, 2, 'E')"));
    exec(QStringLiteral("insert into ctr (nped, nf, op, serie, tpnf, transp, rastreamento) values (50, 4567, '2', '1', 'NE', 'COR', 'AB123456789BR')"));
    exec(QStringLiteral("insert into nfiscal (nped, nf, xml) values (50, 4567, ?)"), {QString(kChave + QStringLiteral("-nfe"))});
    // nregant ties the invoice's item to order item 501, and the two units here are the 02 written
    // under status 97.
    exec(QStringLiteral("insert into movcli (nped, nbook, qtde, nregant) values (50, '000001', 2, 501)"));
    const int s2 = logsite(2, 1234, 10);
    const int s7 = logsite(7, 1234, 10);
    const int s97 = logsite(97, 1234, 10, 4567);
    const int s99 = logsite(99, 1234, 10);          // no invoice number yet: waits
    const int s9 = logsite(9, 1234, 10);            // no cancelled item: no line, but sent
    const int largo = logsite(1000, 1234, 10);      // wider than its field
    const int s198 = logsite(198, 99, 11, 1);       // its invoice is not found: no line, but sent

    LogSiteArquivo log(DM->connection(), pasta(), false);
    // No row carries a file number yet, so the last one is 0 and the next file is LOG1.
    EXPECT_EQ(log.AchaUltLog(), 0);
    ASSERT_TRUE(log.GeraLogSite());
    ASSERT_EQ(log.Nome, QStringLiteral("LOG1.TXT"));
    const QStringList l = linhas(log.Nome);
    // One line for status 2, three for status 7 with its two items, two for status 97 with its one
    // item, and the closing line. Asserted because the checks below index into the list.
    ASSERT_EQ(l.size(), 7) << l.join(QLatin1Char('|')).toStdString();
    // 35 characters are three of status, eight of order number and 24 blanks where an invoice
    // would go.
    EXPECT_TRUE(leiaute(l[0], 35, {{1, QStringLiteral("002")}, {4, QStringLiteral("00001234")}, {12, QString(24, QLatin1Char(' '))}}));
    EXPECT_TRUE(leiaute(l[1], 35, {{1, QStringLiteral("007")}, {4, QStringLiteral("00001234")}}));
    // An item line is the code in six characters and the quantity in two: 3 - 0 = 03 for 000001,
    // and 5 - 2 = 03 for ABC.
    EXPECT_EQ(l[2], QStringLiteral("00000103"));
    EXPECT_EQ(l[3], QStringLiteral("ABC   03"));
    // The tracking code's 13 characters are written whole, one more than the field.
    EXPECT_TRUE(leiaute(l[4], 83, {{1, QStringLiteral("097")}, {4, QStringLiteral("00001234")}, {12, QStringLiteral("000004567")},
                                   {21, QStringLiteral("COR   ")}, {27, QStringLiteral("AB123456789BR")}, {40, kChave}}));
    EXPECT_EQ(l[5], QStringLiteral("00000102"));
    EXPECT_EQ(l[6], QStringLiteral("000"));
    // A status that does not fit is left out with a warning rather than cut to 100 or 000, the
    // latter being the closing line.
    EXPECT_EQ(log.Avisos, QStringList{QStringLiteral("Status 1000 do pedido 1234 não enviado: valor maior que o campo do arquivo")});

    // The server refuses it: nothing recorded, the next file carries it all again.
    EXPECT_FALSE(log.UpLoadLogSite(envio(0)));
    EXPECT_EQ(log.Erro, QStringLiteral("O arquivo de log LOG1.TXT não subiu. Entrar em contato com o suporte"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq is not null")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where logsite is not null")), 0);
    ASSERT_TRUE(log.GeraLogSite());
    EXPECT_EQ(log.Nome, QStringLiteral("LOG1.TXT"));
    // The refused file used up neither its number nor its rows, so the second attempt is
    // identical.
    EXPECT_EQ(linhas(log.Nome), l);
    ASSERT_TRUE(log.UpLoadLogSite(envio(1)));
    // The last two wrote no line, but they have nothing to wait for either; unmarked, they would
    // come back for every later file.
    for (int nreg : {s2, s7, s97, s9, s198})
        EXPECT_EQ(conta(QStringLiteral("select arq from logsite where nreg=?"), {nreg}), 1) << nreg;
    // These two stay unmarked: one can still receive its invoice number, and the other was never
    // sent.
    for (int nreg : {s99, largo})
        EXPECT_TRUE(scalar(QStringLiteral("select arq from logsite where nreg=?"), {nreg}).isNull()) << nreg;
    // The two order items listed under status 7 carry the file's number as well.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where logsite=1")), 2);
    EXPECT_EQ(log.AchaUltLog(), 1);

    // What is left has nothing to say: no file and nothing marked; a new status goes as LOG2.
    ASSERT_TRUE(log.GeraLogSite());
    EXPECT_TRUE(log.Nome.isEmpty());
    logsite(5, 1235, 12);
    ASSERT_TRUE(log.GeraLogSite());
    EXPECT_EQ(log.Nome, QStringLiteral("LOG2.TXT"));
    // The new status and the closing line; the two rows left over from before add nothing.
    EXPECT_EQ(linhas(log.Nome).size(), 2);
    ASSERT_TRUE(log.UpLoadLogSite(envio(1)));
}

// With marketplace accounts the log is shared: the marketplace's orders and other
// branches' rows are left out and stay unsent.
TEST_P(ArquivosSiteTest, WithMarketplacesOnlyTheShopsRowsOfTheBranchGo)
{
    // Both answers depend on data: each is false while its table is empty and turns true with the
    // first row, even one made only of defaults.
    EXPECT_FALSE(TemNVPLACE(conn()));
    EXPECT_FALSE(TemSincRawe(conn()));
    exec(QStringLiteral("insert into tab_mp (cod_mp, filial) values ('ML', '001')"));
    exec(QStringLiteral("insert into rawe default values"));
    EXPECT_TRUE(TemNVPLACE(conn()));
    EXPECT_TRUE(TemSincRawe(conn()));
    const int site = logsite(2, 1, 1);
    const int vendedor = logsite(2, 2, 2, QVariant(), QStringLiteral("VEND07"));
    const int ev = logsite(2, 3, 3, QVariant(), QStringLiteral("EV"));
    const int outra = logsite(2, 4, 4, QVariant(), QStringLiteral("SITE"), QStringLiteral("002"));
    // The third argument turns on the filter by seller and branch, which the tests above leave
    // off.
    LogSiteArquivo log(DM->connection(), pasta(), TemNVPLACE(conn()));
    ASSERT_TRUE(log.GeraLogSite());
    EXPECT_EQ(linhas(log.Nome), (QStringList{QStringLiteral("00200000001") + QString(24, QLatin1Char(' ')),
                                             QStringLiteral("00200000002") + QString(24, QLatin1Char(' ')),
                                             QStringLiteral("000")}));
    ASSERT_TRUE(log.UpLoadLogSite(envio(1)));
    // SITE and VEND07 both went with the shop's file, so the filter does not keep only rows sold
    // by SITE.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq=1 and nreg in (?, ?)"), {site, vendedor}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq is null and nreg in (?, ?)"), {ev, outra}), 2);
}

// Two workstations making the status file at once: the second waits for the first's
// file to be recorded and then has nothing left; every row in exactly one file.
TEST_P(ArquivosSiteTest, TwoWorkstationsAtOnceMakeOneStatusFilePerNumber)
{
    for (int i = 1; i <= 30; ++i)
        logsite(2, 1000 + i, i);
    // The senders run on both threads and append to the same list.
    std::mutex m;
    QStringList enviados;
    const auto erros = aoMesmoTempo(2, [&](db::Connection& c, int) {
        LogSiteArquivo log(c, pasta(), false);
        if (!log.GeraLogSite())
            throw std::runtime_error("arquivo não gravado");
        // Leaves a gap between making the file and recording it, so that the other workstation
        // asks for its file while these rows are still unmarked.
        QThread::msleep(150);
        const bool ok = log.UpLoadLogSite([&](const QString& caminho, const QString& nome) {
            std::lock_guard<std::mutex> g(m);
            // Counts line ends to get the number of lines: thirty statuses and the closing line
            // make 31.
            enviados << nome + QLatin1Char(':') + QString::number(QString::fromLatin1(nvx::testing::leArquivo(caminho)).count(QStringLiteral("\r\n")));
            return 1;
        });
        if (!ok)
            throw std::runtime_error(log.Erro.toStdString());
    });
    EXPECT_EQ(erros, (std::vector<std::string>{"", ""}));
    // A single entry means the second workstation had no file to send, and its upload still
    // counted as a success.
    EXPECT_EQ(enviados, QStringList{QStringLiteral("LOG1.TXT:31")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where arq=1")), 30);
}

// A database whose status log had no key: the rows numbered in the order they were
// written, the key numbered by the database from then on, and stored card numbers cut.
TEST_P(ArquivosSiteTest, TheUpgradeGivesTheStatusLogItsKeyOnce)
{
    exec(QStringLiteral("drop table logsite"));
    // The table without its nreg column. The type of the date column differs between the two
    // engines.
    exec(QStringLiteral("create table logsite (arq integer, dtstatus %1, filial varchar(3), nf integer, nped integer, "
                        "nsite integer, serie varchar(3), stsite integer, tpnf varchar(2), vendedor varchar(10))")
             .arg(isPostgres() ? QStringLiteral("timestamp") : QStringLiteral("datetime")));
    // Inserted out of date order, so that keys given by insertion would not match the ones
    // expected below.
    for (int dia : {5, 3, 4})
        exec(QStringLiteral("insert into logsite (dtstatus, stsite, nsite) values (?, 2, ?)"),
             {QDateTime(QDate(2026, 3, dia), QTime(9, 0)), dia});
    exec(QStringLiteral("insert into ctrped (nped, op, nsite, ndocto) values (1, 'O', 77, '4111111111111111')"));
    // The same number in an order with nsite 0, which must stay whole: only the web-shop order is
    // cut to its last four digits.
    exec(QStringLiteral("insert into ctrped (nped, op, nsite, ndocto) values (2, 'O', 0, '4111111111111111')"));
    const db::SchemaChanges mudou = db::SchemaUpdater(conn(), nvx::testing::esquemaCompleto()).apply();
    ASSERT_TRUE(mudou.columnsAdded.contains(QStringLiteral("LOGSITE.NREG")));
    // Runs after the updater, which has to add the NREG column before it can be filled.
    core::DaChaveLogSite(conn(), nvx::testing::esquemaCompleto());
    for (int dia : {3, 4, 5})
        EXPECT_EQ(conta(QStringLiteral("select nreg from logsite where nsite=?"), {dia}), dia - 2);
    exec(QStringLiteral("insert into logsite (stsite, nsite) values (5, 6)"));
    // The database must go on from the highest key given to the old rows; starting again at 1
    // would repeat one.
    EXPECT_EQ(conta(QStringLiteral("select nreg from logsite where nsite=6")), 4);
    EXPECT_EQ(texto(QStringLiteral("select ndocto from ctrped where nped=1")), QStringLiteral("1111"));
    EXPECT_EQ(texto(QStringLiteral("select ndocto from ctrped where nped=2")), QStringLiteral("4111111111111111"));
    // With the key in place the schema is complete, so a later run of the updater finds nothing to
    // change.
    EXPECT_TRUE(db::SchemaUpdater(conn(), nvx::testing::esquemaCompleto()).pending().empty());
}

} // namespace

// Tests written with TEST_P run only once they are instantiated; this runs the ones above on the
// database engines.
NVX_INSTANTIATE_DB_TEST(ArquivosSiteTest);
