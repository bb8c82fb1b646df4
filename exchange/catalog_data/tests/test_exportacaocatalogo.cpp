// The catalog data file written from the changed rows and its delivery recorded:
// header counting the lines written, a product that does not fit left out and kept
// pending, exactly the rows written cleared and stamped. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/tests/catalogotest.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/catalog_data/tests/falhacatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::catalog_data;
using nvx::core::DM;

namespace {

// Starts each test with rows in every state the exporter meets. In cadlocal, S is a change waiting
// to travel, T a row whose line is in the file built by CriaArqExpDados, and null a row with
// nothing due; GravaExpDados turns T into null. Rows of logus wait with nped 0 until the delivery
// stamps them with the file number. The last delivered number is 41, so the first file built is
// 42.
class ExportacaoCatalogoTest : public nvx::testing::CatalogoTest {
public:
    void SetUp() override
    {
        CatalogoTest::SetUp();
        // The accented name and the fractional discount show later that encoding and decimal comma
        // survive in the file.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cadlocal, descn) values ('E00001', 'F', "
                            "'EDITORA AÇAÍ', 'S', 7.5)"));
        // A customer marked like the supplier: it must be neither carried nor cleared, since
        // suppliers of type F are the ones that travel.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cadlocal) values ('300001', 'C', 'CLIENTE', 'S')"));
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, cadlocal, icms) values ('LIV', 'LIVROS', 'S', 18)"));
        exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, moeda, di, cadlocal, descricao) "
                            "values ('000001', 'ASSIS', 'DOM CASMURRO', 45.9, 45.9, 'R$', 'N', 'S', 'Um romance.')"));
        // 100000 needs nine characters where the price field has eight, so this product is left
        // out of every file and keeps its S.
        exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, moeda, di, cadlocal) "
                            "values ('000002', 'CARO', 'OBRA RARA', 100000, 100000, 'R$', 'N', 'S')"));
        // Not marked, so not due; it counts among the null rows in the totals further down.
        exec(QStringLiteral("insert into livros (nbook, author, title, list, cadlocal) values ('000003', 'X', 'Y', 1, null)"));
        exec(QStringLiteral("insert into logus (cliforn, nbook, nped, op) values ('000009', '', 0, 'LvExcl')"));
    }
    // Gives the lines of a file without their ends, decoded so that one character stands for one
    // byte. The mid() calls of the tests count from 0, one less than the positions of the layouts.
    QStringList linhas(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        QStringList r = fromWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
        // The file ends with CR LF, so the split leaves an empty last piece; it is checked and
        // removed here, and the size of the list is then the number of lines.
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
};

TEST_P(ExportacaoCatalogoTest, TheFileCarriesWhatWasWrittenAndDeliveryStampsExactlyThat)
{
    // A minimum order and a rate too wide for their fields: left out like a product.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cadlocal, fatmin) values ('E00002', 'F', "
                        "'EDITORA GRANDE', 'S', 10000)"));
    // 1000,00 takes seven characters and the rate field has six.
    exec(QStringLiteral("insert into tipo_produto (codigo, nome, cadlocal, icms) values ('REV', 'REVISTAS', 'S', 1000)"));
    nvx::testing::ScopedUi ui;
    ExportacaoCatalogo exp(DM->connection());
    // Building writes the file and turns S into T, but leaves nvbatual and logus alone; those move
    // in GravaExpDados.
    ASSERT_TRUE(exp.CriaArqExpDados(true));
    EXPECT_EQ(exp.NomeArquivo, QStringLiteral("NVB42.TXT"));
    ASSERT_TRUE(exp.Caminho.endsWith(QStringLiteral("INTSITE/NVB42.TXT")));
    const QStringList l = linhas(exp.Caminho);
    // Header, supplier, product type, product and deletion, in that order. It stops the test on
    // another size because the lines are taken by index below.
    ASSERT_EQ(l.size(), 5);
    // The header counts the lines written, the dropped product not among them.
    EXPECT_EQ(l[0].left(13), QStringLiteral("N000042000005"));
    // The letter, six digits of file number, six of line count and eight characters of date: 1 + 6
    // + 6 + 8 = 21.
    EXPECT_EQ(l[0].size(), 21);
    EXPECT_EQ(l[1].size(), 646);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("FE00001")));
    EXPECT_EQ(l[1].mid(13, 12), QStringLiteral("EDITORA AÇAÍ"));
    EXPECT_EQ(l[1].mid(382, 6), QStringLiteral("007,50"));
    EXPECT_EQ(l[2].size(), 133);
    // Index 87 is position 88, where the type layout has its 018,00.
    EXPECT_EQ(l[2].mid(87, 6), QStringLiteral("018,00"));
    EXPECT_EQ(l[3].size(), 462);
    EXPECT_EQ(l[3].mid(144, 8), QStringLiteral("00045,90"));
    EXPECT_EQ(l[3].mid(221, 1), QStringLiteral("1"));
    // The LvExcl row of logus becomes the letter E followed by its cliforn code.
    EXPECT_EQ(l[4], QStringLiteral("E000009"));
    // One warning for each row left out, in the order the tables are gone through; a product is
    // named by its code and author, not by its title.
    EXPECT_EQ(exp.Avisos, (QStringList{QStringLiteral("O ítem E00002 EDITORA GRANDE não será exportado. Verifique."),
                                       QStringLiteral("O ítem REV REVISTAS não será exportado. Verifique."),
                                       QStringLiteral("O ítem 000002 CARO não será exportado. Verifique.")}));
    // A row left out stays S and not T, otherwise the delivery would clear a change that never
    // travelled.
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from cliforn where codigo='E00002'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from tipo_produto where codigo='REV'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='000002'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='000001'")).toString(), QStringLiteral("T"));

    // Recorded after the file was written: not stamped, it goes in the next file.
    exec(QStringLiteral("insert into logus (cliforn, nbook, nped, op) values ('000008', '000001', 0, 'JuntarLv')"));
    // Clears the rows marked T and stamps the log rows that were in the file, then the number 42
    // is on record.
    exp.GravaExpDados();
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where nped=42")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where nped=0")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='T'")), 0);
    // E00001 is cleared; E00002 was left out and is still S.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where cadlocal is null and tipo='F'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tipo_produto where cadlocal is null")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from cliforn where tipo='C'")).toString(), QStringLiteral("S"));

    // The corrected supplier travels in the next file.
    exec(QStringLiteral("update cliforn set fatmin=100 where codigo='E00002'"));
    // A new exporter starts from the number now recorded, 42, and so builds file 43.
    ExportacaoCatalogo seguinte(DM->connection());
    ASSERT_TRUE(seguinte.CriaArqExpDados(true));
    const QStringList s = linhas(seguinte.Caminho);
    // REV and 000002 are still too wide and are dropped again, which leaves the header, the
    // corrected supplier and the late log row.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], QStringLiteral("N000043000003") + l[0].right(8));
    EXPECT_EQ(s[1].left(7), QStringLiteral("FE00002"));
    // With two decimals 100 is written in seven characters, where 10000 needed eight.
    EXPECT_EQ(s[1].mid(394, 7), QStringLiteral("0100,00"));
    // JuntarLv gives the letter J with both codes of the log row, cliforn first and nbook after
    // it.
    EXPECT_EQ(s[2], QStringLiteral("J000008000001"));
}

TEST_P(ExportacaoCatalogoTest, NothingDueWritesNoFileAndAFailedDeliveryKeepsTheMarks)
{
    nvx::testing::ScopedUi ui;
    ExportacaoCatalogo exp(DM->connection());
    ASSERT_TRUE(exp.CriaArqExpDados(true));
    // Another workstation delivered a file meanwhile: this delivery records nothing.
    exec(QStringLiteral("update empresa set nvbatual=42"));
    // The file was built as the successor of 41 and the company row now says 42, so the delivery
    // is refused by an exception and not by a return value.
    EXPECT_THROW(exp.GravaExpDados(), std::exception);
    // The product stays T: the mark survives the refusal, so the change is not lost and can still
    // travel.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='T'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where nped=0")), 1);

    exec(QStringLiteral("update livros set cadlocal=null"));
    exec(QStringLiteral("update cliforn set cadlocal=null"));
    exec(QStringLiteral("update tipo_produto set cadlocal=null"));
    exec(QStringLiteral("delete from logus"));
    ExportacaoCatalogo vazio(DM->connection());
    EXPECT_TRUE(vazio.CriaArqExpDados(true));
    // With nothing due the call still returns true; the empty NomeArquivo tells the caller that
    // there is no file to deliver.
    EXPECT_TRUE(vazio.NomeArquivo.isEmpty());
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Não existem dados incluidos/alterados para gerar o arquivo"));

    // The web-shop run makes no file where branch synchronisation is configured.
    exec(QStringLiteral("update livros set cadlocal='S' where nbook='000001'"));
    // The presence of a row is enough; its columns keep their defaults.
    exec(QStringLiteral("insert into sincftp default values"));
    ExportacaoCatalogo site(DM->connection());
    // The argument false is the web-shop run. It too reports success without a file, and the
    // product below stays S, waiting.
    EXPECT_TRUE(site.CriaArqExpDados(false));
    EXPECT_TRUE(site.NomeArquivo.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='000001'")).toString(), QStringLiteral("S"));
}

// A delivery failing after the marks were cleared keeps marks, stamps and number as
// they were; delivered again, it clears every mark of a file of many blocks.
TEST_P(ExportacaoCatalogoTest, AFailedDeliveryKeepsEveryMarkAndTheNumber)
{
    // Makes 1200 marked products. The count runs from 100010 to 101209 and substr drops the
    // leading 1, which keeps the zeros: 00010 to 01209, none of them a code of the fixture.
    exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, cadlocal) with recursive n(i) as "
                        "(select 100010 union all select i + 1 from n where i < 101209) select substr(cast(i as varchar(7)), 2), "
                        "'AUTOR', 'TITULO', 10, 10, 'S' from n"));
    nvx::testing::ScopedUi ui;
    ExportacaoCatalogo exp(DM->connection());
    ASSERT_TRUE(exp.CriaArqExpDados(true));
    // The 1200 new products and 000001; the one too expensive for its field is still S.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='T'")), 1201);
    // Makes the change of the number itself fail, so the work done earlier in the same delivery
    // has to be undone with it.
    nvx::testing::FalhaCatalogo(conn(), QStringLiteral("empresa"), QStringLiteral("update"),
                                QStringLiteral("new.nvbatual <> old.nvbatual"));
    EXPECT_THROW(exp.GravaExpDados(), std::exception);
    // Marks, log and number are checked together, because a part kept on its own would lose a
    // change or send it twice.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='T'")), 1201);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where nped=0")), 1);
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 41);

    nvx::testing::RemoveFalhaCatalogo(conn(), QStringLiteral("empresa"));
    // The same object delivers again without building a new file: a failed delivery leaves it
    // usable.
    exp.GravaExpDados();
    // The 1201 rows delivered and 000003, which was null from the start.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal is null")), 1202);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='S'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where nped=42")), 1);
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 42);
}

// The changed products, a tenth of a catalogue and a code with a quote and a backslash
// among them, marked by the file and cleared by its delivery; on the server each new
// version stays in its page and touches no index of the table.
TEST_P(ExportacaoCatalogoTest, MarksAndClearsTheChangedProductsInPlace)
{
    // 1000 products, of which those whose number ends in 0 are marked: 100010, 100020 and so on to
    // 101000, which is 100 rows.
    exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, cadlocal) with recursive n(i) as "
                        "(select 100010 union all select i + 1 from n where i < 101009) select substr(cast(i as varchar(7)), 2), "
                        "'AUTOR', 'TITULO', 10, 10, case when i % 10 = 0 then 'S' end from n"));
    // The code reads A"\B1, with characters that would break a quoted list of codes put together
    // without escaping.
    const QString aspas = QStringLiteral("A\"\\B1");
    exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr, cadlocal) values (?, 'AUTOR', 'TITULO', 10, "
                        "10, 'S')"),
         {aspas});
    // Reads how many row updates the table has had and how many of them were heap-only, that is,
    // stayed in their page and added no index entry. The file engine has no such counters, so it
    // gives zeros.
    const auto atualizacoes = [&] {
        if (!isPostgres())
            return std::pair<qint64, qint64>{0, 0};
        // The server passes a session's counters on at intervals; this makes the next flush
        // immediate, so the numbers read are not behind.
        scalar(QStringLiteral("select pg_stat_force_next_flush()"));
        return std::pair<qint64, qint64>{
            scalar(QStringLiteral("select n_tup_upd from pg_stat_user_tables where relname='livros'")).toLongLong(),
            scalar(QStringLiteral("select n_tup_hot_upd from pg_stat_user_tables where relname='livros'")).toLongLong()};
    };
    // The counters also hold earlier work on the table, so the difference between two readings is
    // what counts.
    const auto antes = atualizacoes();
    nvx::testing::ScopedUi ui;
    ExportacaoCatalogo exp(DM->connection());
    ASSERT_TRUE(exp.CriaArqExpDados(true));
    const QStringList l = linhas(exp.Caminho);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const QString& x) { return x.startsWith(QLatin1Char('I') + aspas); }), 1);
    // The 100 marked above, the code with the quote, and 000001.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='T'")), 102);
    exp.GravaExpDados();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal='T'")), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select cadlocal from livros where nbook=?"), {aspas}).isNull());
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='000002'")).toString(), QStringLiteral("S"));
    if (isPostgres()) {
        // Each of the 102 products is updated twice, S to T and T to null, which makes 204. With
        // exactly 204, the nine tenths asked for below mean at least 184 updates kept in their
        // page.
        const auto depois = atualizacoes();
        EXPECT_GE(depois.first - antes.first, 2 * 102);
        // Nearly every mark stays in its page (without the room left in the pages
        // about one in eight does); the server may still move one whose page it could
        // not prune at that moment.
        EXPECT_GE(10 * (depois.second - antes.second), 9 * (depois.first - antes.first));
    }
}

// Two workstations, each a process of its own, building and delivering six files
// each while they change products: the delivered numbers follow each other and every
// change travels in exactly one delivered file.
TEST_P(ExportacaoCatalogoTest, TwoWorkstationsDeliverConsecutiveFilesEachChangeOnce)
{
#ifndef NVX_POSTO_CATALOGO
    // The macro holds the path of the program that plays a workstation; a build without it has
    // nothing to start.
    GTEST_SKIP() << "sem o posto do catálogo";
#else
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    // The fixture's own marks and log row are removed, so that the products changed by the two
    // processes are all there is to carry.
    exec(QStringLiteral("update livros set cadlocal=null"));
    exec(QStringLiteral("update cliforn set cadlocal=null"));
    exec(QStringLiteral("update tipo_produto set cadlocal=null"));
    exec(QStringLiteral("delete from logus"));
    QStringList mudados;
    // Separate ranges for the two stations, 000100 to 000159 and 000200 to 000259: 120 codes, each
    // expected in one file.
    for (int estacao = 1; estacao <= 2; ++estacao)
        for (int i = 0; i < 60; ++i)
            mudados << QStringLiteral("%1").arg(estacao * 100 + i, 6, 10, QLatin1Char('0'));
    // Inserted without a mark; they fall due when the processes change them.
    for (const QString& c : mudados)
        exec(QStringLiteral("insert into livros (nbook, author, title, list, sellpr) values (?, 'AUTOR', 'TITULO', 10, 10)"),
             {c});
    QTemporaryDir pastas[2];
    QProcess p[2];
    for (int e = 0; e < 2; ++e) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A home of its own for each process, so that files with the same name built at the same
        // time do not overwrite each other.
        env.insert(QStringLiteral("NVX_HOME"), pastas[e].path());
        const QString pedido = pastas[e].filePath(QStringLiteral("rodadas.txt"));
        QFile f(pedido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(e + 1) + " 6\r\n");
        // Closed before the process starts, so that the station number and the six rounds are on
        // disk when it reads them.
        f.close();
        p[e].setProcessEnvironment(env);
        // Both are started before either is waited for, which is what lets their deliveries
        // collide.
        p[e].start(QStringLiteral(NVX_POSTO_CATALOGO), {QStringLiteral("pg"), tempDb().databaseName(), pedido});
    }
    QStringList saidas;
    for (QProcess& x : p) {
        ASSERT_TRUE(x.waitForFinished(120000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // What a refused delivery left marked goes in one more file, built here.
    ExportacaoCatalogo resto(DM->connection());
    ASSERT_TRUE(resto.CriaArqExpDados(false));
    if (!resto.NomeArquivo.isEmpty()) {
        resto.GravaExpDados();
        QStringList carregados;
        // A product line has its six-character code right after the letter I.
        for (const QString& l : linhas(resto.Caminho))
            if (l.startsWith(QLatin1Char('I')))
                carregados << l.mid(1, 6);
        // Written in the same form as the lines of the two processes, so one loop reads them all:
        // NVB48.TXT would give 48.
        saidas << QStringLiteral("entregue %1 %2").arg(resto.NomeArquivo.mid(3).chopped(4), carregados.join(QLatin1Char(',')));
    }
    std::vector<int> numeros;
    QStringList levados;
    for (const QString& s : saidas) {
        const QStringList partes = s.split(QLatin1Char(' '));
        if (partes.value(0) != QLatin1String("entregue"))
            continue;
        numeros.push_back(partes.value(1).toInt());
        levados << partes.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // The lines were gathered process by process, so the numbers are not in order of delivery.
    std::sort(numeros.begin(), numeros.end());
    ASSERT_FALSE(numeros.empty()) << saidas.join(QLatin1Char('|')).toStdString();
    // A gap or a number used twice shows here: the sorted list has to be 42, 43, 44 and so on.
    for (size_t i = 0; i < numeros.size(); ++i)
        EXPECT_EQ(numeros[i], 42 + int(i)) << saidas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 41 + int(numeros.size()));
    levados.sort();
    mudados.sort();
    // Lists and not sets are compared, so a code carried twice fails just as a missing one does.
    EXPECT_EQ(levados, mudados) << saidas.join(QLatin1Char('|')).toStdString();
    // No S waiting and no T left by a refused delivery.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal is not null")), 0);
#endif
}

NVX_INSTANTIATE_DB_TEST(ExportacaoCatalogoTest);

} // namespace
