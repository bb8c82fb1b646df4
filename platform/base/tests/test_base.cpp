/*
 * Checks the base helpers with Google Test, from money, display formats and settings to folders,
 * line joining, slices over threads and Windows-1252 text. Several tests walk a table of inputs
 * and expected results and stream the input into the failure message. Those that need files make
 * them in a QTemporaryDir, removed when the test ends. The folder test also sets NVX_HOME for the
 * whole process and unsets it again.
 */
#include "platform/base/currency.h"
#include "platform/base/faixasparalelas.h"
#include "platform/base/formats.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/umalinha.h"
#include "platform/base/windows1252.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace nvx;

namespace {

TEST(Currency, ParsesBothNotationsAndSumsExactly)
{
    struct Case {
        const char* text;
        qint64 raw;
    };
    // Raw values are ten-thousandths: "-0,01" is -100. "0,00005" has a fifth decimal that rounds
    // up to 1, and ",5" has no whole part, which counts as zero.
    const Case cases[] = {{"1234.5", 12345000}, {"1.234,56", 12345600}, {"-0,01", -100},
                          {"10", 100000},       {"0,00005", 1},         {",5", 5000}};
    for (const Case& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(c.text), &v)) << c.text;
        EXPECT_EQ(v.raw(), c.raw) << c.text;
    }
    Currency dummy;
    // "--1" loses one minus and fails on the other; "1,2,3x" fails on the dot that its second
    // comma became.
    for (const char* bad : {"", "abc", "1,2,3x", "--1"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad), &dummy)) << bad;

    Currency sum;
    // A thousand doubles of 0.1 do not add up to exactly 100; as raw counts they are 1000 times
    // 1000, the 1000000 of fromUnits(100).
    for (int i = 0; i < 1000; ++i)
        sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromUnits(100));
    // The cast picks the integer overload; a plain int would be ambiguous between qint64 and
    // double.
    EXPECT_EQ((Currency::fromDouble(2.5) * qint64(3)).toString(), QStringLiteral("7.5"));
    EXPECT_EQ(Currency::fromDouble(-1.23456).toString(), QStringLiteral("-1.2346"));
}

TEST(Formats, BrazilianDisplayWhateverTheLocale)
{
    EXPECT_EQ(formatMoney(1234567.891), QStringLiteral("1.234.567,89"));
    // Rounded to two decimals nothing but zeros is left, so the minus is dropped.
    EXPECT_EQ(formatMoney(-0.001), QStringLiteral("0,00"));
    EXPECT_EQ(formatMoney(-12.5), QStringLiteral("-12,50"));
    EXPECT_EQ(formatNumber(3.14159, 3), QStringLiteral("3,142"));
    EXPECT_EQ(formatShortDate(QDate(2024, 3, 5)), QStringLiteral("05/03/24"));
}

TEST(InstallSettings, ReadsTheIniAndNeverShowsSecrets)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("nvx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The keys become "Banco/SenhaAcesso" and "Certificado/Password", masked through the words
    // "senha" and "password".
    ini.write("[Banco]\nLoginServidor=loja\nSenhaAcesso=segredo\n[Certificado]\nPassword=outro\n");
    // Closed before the load, so that the buffered text is in the file when QSettings reads it.
    ini.close();
    InstallSettings s;
    s.load(dir.path());
    EXPECT_EQ(s.value(QStringLiteral("Banco/LoginServidor")), QStringLiteral("loja"));
    EXPECT_EQ(s.value(QStringLiteral("Banco/Nada"), QStringLiteral("padrão")), QStringLiteral("padrão"));
    const QString shown = s.describe().join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("Banco/LoginServidor=loja")));
    // Looks for the secret's value, since describe still lists its key.
    EXPECT_FALSE(shown.contains(QStringLiteral("segredo")));
    EXPECT_FALSE(shown.contains(QStringLiteral("outro")));
    // That folder does not exist, so no file is read; the values of the first load must be gone
    // all the same.
    s.load(dir.filePath(QStringLiteral("vazia")));
    EXPECT_FALSE(s.contains(QStringLiteral("Banco/LoginServidor")));
}

TEST(ProgramFolder, FindsFilesWithoutRegardToCase)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("NVDADOS.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The answer carries the name as it stands on disk, not as it was asked for.
    EXPECT_EQ(findFileNoCase(dir.path(), QStringLiteral("nvdados.db")), dir.filePath(QStringLiteral("NVDADOS.db")));
    EXPECT_TRUE(findFileNoCase(dir.path(), QStringLiteral("norvane.cfg")).isEmpty());
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    qputenv("NVX_HOME", dir.path().toUtf8());
    EXPECT_EQ(programFolder(), dir.path() + QLatin1Char('/'));
    // Unset again, so that later calls in this process do not get a folder that is about to be
    // deleted.
    qunsetenv("NVX_HOME");
    // Started through a link in a program folder, the program works in the link's folder.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("build"))) && QDir().mkpath(dir.filePath(QStringLiteral("loja"))));
    // build/nvx is never created, so the link leads nowhere; isSymLink looks at the link itself
    // and still answers true.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("build/nvx")), dir.filePath(QStringLiteral("loja/nvx"))));
    const QString build = dir.filePath(QStringLiteral("build"));
    EXPECT_EQ(executableFolder(dir.filePath(QStringLiteral("loja/nvx")), build), dir.filePath(QStringLiteral("loja")));
    // Not a link, so the folder passed as the second argument comes back.
    EXPECT_EQ(executableFolder(dir.filePath(QStringLiteral("build/nvx")), build), build);
    EXPECT_EQ(executableFolder(QStringLiteral("nvx"), build), build); // found through PATH
    EXPECT_TRUE(sameFolder(build + QStringLiteral("/"), build + QStringLiteral("/../build")));
    EXPECT_TRUE(sameFolder(dir.filePath(QStringLiteral("nova/")), dir.filePath(QStringLiteral("nova")))); // not made yet
    EXPECT_FALSE(sameFolder(build, dir.filePath(QStringLiteral("loja"))));
}

TEST(UmaLinha, LineBreaksBecomeOneBlank)
{
    // "\r", "\n" and the pair "\r\n" each give one blank; blanks around a break merge with it, and
    // breaks at the end leave nothing.
    const struct {
        const char* texto;
        const char* linha;
    } casos[] = {
        {"A conexão não está disponível.\rVerifique a rede.", "A conexão não está disponível. Verifique a rede."},
        {"Linha um.\r\nLinha dois.\nTrês", "Linha um. Linha dois. Três"},
        {"Fim. \r  Outra\r\r", "Fim. Outra"},
        {"Sem quebra", "Sem quebra"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(umaLinha(QString::fromUtf8(c.texto)), QString::fromUtf8(c.linha)) << c.texto;
}

} // namespace

// The slices cover the list once between them, fewer places than slices included.
TEST(FaixasParalelas, EveryPlaceIsDoneOnceWhateverTheCountOfSlices)
{
    // The counts include an empty list and lists shorter than the number of slices, where some
    // slices are empty; 0 slices are taken as 1.
    for (std::size_t n : {0u, 1u, 3u, 10u, 1001u})
        for (int partes : {0, 1, 2, 4, 7}) {
            // Atomic and starting at zero, so that a place covered by two slices shows as 2
            // instead of being a data race.
            std::vector<std::atomic<int>> vezes(n);
            emFaixasParalelas(n, partes, [&](std::size_t de, std::size_t ate) {
                for (std::size_t i = de; i < ate; ++i)
                    ++vezes[i];
            });
            for (std::size_t i = 0; i < n; ++i)
                EXPECT_EQ(vezes[i], 1) << "n " << n << " partes " << partes << " place " << i;
        }
    EXPECT_GE(partesParalelas(), 1);
    EXPECT_LE(partesParalelas(), 4);
    // The two sides of the threshold; on a single core both answer 1.
    EXPECT_EQ(partesParalelasPara(19999), 1);
    EXPECT_EQ(partesParalelasPara(20000), partesParalelas());
}

TEST(Windows1252, OneBytePerCharacterAndQuestionMarkForTheRest)
{
    // A hex escape takes in every hex digit after it. The "o" here ends it, but a letter from a to
    // f would need the literal split in two.
    EXPECT_EQ(nvx::toWindows1252(QString::fromUtf8("JOSÉ ção")), QByteArray("JOS\xC9 \xE7\xE3o"));
    // These characters lie between 0x80 and 0x9F, where the code page departs from Latin-1.
    EXPECT_EQ(nvx::toWindows1252(QString::fromUtf8("€ “x” – Ÿ")), QByteArray("\x80 \x93x\x94 \x96 \x9F"));
    // The first two characters are one UTF-16 unit each and the emoji is two, yet each gives a
    // single "?".
    EXPECT_EQ(nvx::toWindows1252(QString::fromUtf8("Ā中😀")), QByteArray("???"));
    // The low surrogate stands right before a valid pair and must not be joined with it: the two
    // give one "?" each.
    EXPECT_EQ(nvx::toWindows1252(QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00) + QString::fromUtf8("😀é")),
              QByteArray("?a??\xE9"))
        << "a lone surrogate is one \"?\", a pair too";
}

TEST(Windows1252, LinesEachConvertedAndEndedByCrLf)
{
    EXPECT_EQ(nvx::toWindows1252Lines({}), QByteArray());
    // One empty line still gets its ending, unlike the empty list above.
    EXPECT_EQ(nvx::toWindows1252Lines({QString()}), QByteArray("\r\n"));
    // A pair at a line's end and a lone surrogate before the next line's start stay
    // within their own line.
    EXPECT_EQ(nvx::toWindows1252Lines({QString::fromUtf8("AÇÃO😀"), QString(QChar(0xD800)), QString(), QString::fromUtf8("€")}),
              QByteArray("A\xC7\xC3O?\r\n?\r\n\r\n\x80\r\n"));
}
