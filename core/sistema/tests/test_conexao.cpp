/*
 * Drives the database connection routine from a temporary program folder, checking both its result
 * and the message box it raises. The fixture points the shared principal object at that folder; a
 * test then puts a local database file, a coded norvane.cfg or neither there and connects. Two
 * further tests need no database: one covers the coding of the cfg lines and the values filled in
 * when they are read, the other the number taken from a machine id file. Installation settings are
 * shared state that changes the coding and the login, so tests that depend on them clear them
 * first.
 */
#include "core/sistema/norvanecfg.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "platform/base/installsettings.h"
#include "platform/db/dberror.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace nvx;
namespace nt = nvx::testing;
using core::NorvaneCfg;

namespace {

const QString MsgFalta = QStringLiteral("Está faltando o arquivo norvane.cfg");
const QString MsgErro = QStringLiteral(
    "Erro na conexão deste equipamento com o banco de dados\r"
    "- Se for uma estação, verifique se está acessando o servidor. Tente reiniciar ou refaça o caminho da rede.\r"
    "- Se for o servidor, verifique se o serviço SQL está funcionando.\r"
    "- Caso não consiga, peça ajuda ao seu técnico.\r"
    "- Se o problema persistir, entre em contato com a Norvane.\r"
    "A aplicação será encerrada.");

// Replaces whatever the file held, since WriteOnly truncates it. The text reaches the disk when f
// is destroyed on return. A failed ASSERT here leaves only this helper, and the calling test goes
// on.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A program folder with the connection routine's state reset around each test.
class Conexao : public ::testing::Test {
protected:
    void SetUp() override
    {
        nt::ensureApplication();
        installSettings().clear();
        p().Dirdados = folder();
        p().DirBase = folder();
    }
    void TearDown() override
    {
        // Disconnects while the folder still exists: dir is a member, so it is deleted only later,
        // with the fixture.
        p().desconecta();
        installSettings().clear();
    }
    static core::Principal& p() { return core::principal(); }
    // Ends in the separator because the tests append file names to it directly.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    void writeCfg(const NorvaneCfg& cfg, int lines = 4)
    {
        bool ok = false;
        writeFile(folder() + QStringLiteral("norvane.cfg"), cfg.linhas(&ok).mid(0, lines).join(QLatin1Char('\n')).toLatin1());
        ASSERT_TRUE(ok);
    }
    // Connects and answers the message shown, empty when none.
    QString connect(bool expected)
    {
        nt::ScopedUi ui;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(p().ConectaBancoDados(), expected);
        if (ui.messages().empty())
            return QString();
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
        EXPECT_EQ(ui.messages().back().icon, ui::Icon::Error);
        return ui.messages().back().text;
    }
    QTemporaryDir dir;
};

TEST_F(Conexao, TheLocalFileWinsAndItsNameIgnoresCase)
{
    db::Connection create;
    db::ConnectionParams params;
    params.file = folder() + QStringLiteral("NVDADOS.db");
    create.open(params);
    create.exec(QStringLiteral("CREATE TABLE BASE (ID INTEGER)"));
    create.close();
    // This text can't be decoded, so a connection that succeeds shows the local database was
    // chosen over the cfg.
    writeFile(folder() + QStringLiteral("norvane.cfg"), "not a coded file");

    EXPECT_EQ(connect(true), QString());
    // Fatal on failure, because the next line goes through the pointer.
    ASSERT_TRUE(p().ADODB && p().ADODB->isOpen());
    EXPECT_EQ(p().ADODB->backend(), db::Backend::SQLite);
    EXPECT_EQ(p().DirBase, p().Dirdados);
    EXPECT_EQ(p().vCharDt, QStringLiteral("'"));
    EXPECT_EQ(p().vTrue, QStringLiteral("true"));
    EXPECT_EQ(p().vFalse, QStringLiteral("false"));
}

TEST_F(Conexao, FailuresEndInTheMessagesAndOpenNothing)
{
    // With neither a cfg nor a local database the message is the missing-file one; every later
    // failure in this test gives MsgErro.
    EXPECT_EQ(connect(false), MsgFalta);
    EXPECT_FALSE(p().ADODB);

    struct Case {
        const char* what;
        QByteArray file;
    };
    NorvaneCfg twoLines{QStringLiteral("127.0.0.1"), QStringLiteral("/srv/nvx"), QString(), QString()};
    // The server and folder lines are correctly coded, so the first three cases fail for what
    // follows them: no password line, an empty one, or "1x2", which has the right length of three
    // but is not a number.
    const QStringList two = twoLines.linhas().mid(0, 2);
    const Case cases[] = {
        {"two lines", two.join(QLatin1Char('\n')).toLatin1()},
        {"empty password line", (two.join(QLatin1Char('\n')) + QStringLiteral("\n\n")).toLatin1()},
        {"a group that is not a number", (two.join(QLatin1Char('\n')) + QStringLiteral("\n1x2\n")).toLatin1()},
        {"an empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        writeFile(folder() + QStringLiteral("norvane.cfg"), c.file);
        EXPECT_EQ(connect(false), MsgErro) << c.what;
        EXPECT_FALSE(p().ADODB) << c.what;
    }

    // All four lines decode properly here, so the failure comes from connecting: port 1 of the
    // local machine is expected to refuse.
    writeCfg(NorvaneCfg{QStringLiteral("127.0.0.1:1"), QStringLiteral("/srv/nvx"), QStringLiteral("x"), QStringLiteral("nvdados")});
    EXPECT_EQ(connect(false), MsgErro) << "unreachable server";

    // Without the cfg, getting MsgErro and not MsgFalta shows that nvdados.db was found and tried.
    QFile::remove(folder() + QStringLiteral("norvane.cfg"));
    writeFile(folder() + QStringLiteral("nvdados.db"), "this is not a database file, just text that is long enough to matter");
    EXPECT_EQ(connect(false), MsgErro) << "a local file that is not a database";
}

TEST_F(Conexao, ServerConnectionFromTheCodedFile)
{
    if (!nt::postgresConfigured())
        GTEST_SKIP() << "no PostgreSQL test server";
    nt::TempDatabase server(db::Backend::PostgreSQL);
    const db::ConnectionParams sp = server.params();
    // The cfg carries server, folder, password and database name but no login, so the user comes
    // from this setting.
    installSettings().set(QStringLiteral("Banco/LoginServidor"), sp.user);
    const QString host = sp.host + QLatin1Char(':') + QString::number(sp.port);

    writeCfg(NorvaneCfg{host, QStringLiteral("/srv/nvx/"), sp.password, server.databaseName()});
    EXPECT_EQ(connect(true), QString());
    EXPECT_EQ(p().ADODB->backend(), db::Backend::PostgreSQL);
    EXPECT_EQ(p().ADODB->params().database, server.databaseName());
    // The server folder always gets its separator, even after one.
    EXPECT_EQ(p().DirBase, QStringLiteral("/srv/nvx//"));

    // Only the password differs in substance from the connection that just worked, so the refusal
    // comes from the login.
    writeCfg(NorvaneCfg{host, QStringLiteral("/srv/nvx"), sp.password + QStringLiteral("errada"), server.databaseName()});
    EXPECT_EQ(connect(false), MsgErro) << "refused login";
}

TEST(NorvaneCfg, LineCodeAndDefaults)
{
    installSettings().clear();
    const NorvaneCfg cfg{QStringLiteral("srv:5433"), QStringLiteral("/mnt/servidor"), QStringLiteral("Sênha#1"), QString()};
    bool ok = false;
    const QStringList lines = cfg.linhas(&ok);
    ASSERT_TRUE(ok);
    // Only three lines are checked because the fourth field, the database name, is empty in cfg.
    // Each character codes to three digits, hence the multiple of three.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.at(i).size() % 3, 0);
        EXPECT_NE(lines.at(i), QString()) << i;
    }
    EXPECT_EQ(core::DecodificaLinhaCfg(lines.at(2), 2), QStringLiteral("Sênha#1"));
    // The same text codes differently on each line.
    EXPECT_NE(core::CodificaLinhaCfg(QStringLiteral("a"), 0), core::CodificaLinhaCfg(QStringLiteral("a"), 1));
    // A stored line that is not a multiple of three loses its last digits.
    EXPECT_EQ(core::DecodificaLinhaCfg(lines.at(1) + QStringLiteral("12"), 1), QStringLiteral("/mnt/servidor"));
    // The offsets are an installation setting shared with the installation tool.
    installSettings().set(QStringLiteral("Banco/DeslocamentosCfg"), QStringLiteral("1,2,3,4"));
    // The first offset is now 1 and "A" is 65, so 65 + 1 is written as 066.
    EXPECT_EQ(core::CodificaLinhaCfg(QStringLiteral("A"), 0), QStringLiteral("066"));
    // This line was coded with the former offsets, so it no longer decodes to the password.
    EXPECT_NE(core::DecodificaLinhaCfg(lines.at(2), 2), QStringLiteral("Sênha#1"));
    bool decoded = true;
    // Group 000 less the offset 1 gives -1, which is no character, so decoding must report
    // failure.
    core::DecodificaLinhaCfg(QStringLiteral("000"), 0, &decoded);
    EXPECT_FALSE(decoded);
    bool coded = true;
    // The first character is code 26085, far too large for a group of three digits.
    core::CodificaLinhaCfg(QStringLiteral("日本"), 0, &coded);
    EXPECT_FALSE(coded);
    installSettings().clear();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("norvane.cfg"));
    struct Case {
        int lines;
        QString fourth;
    };
    // A missing fourth line and an empty one must both give the default database nvdados; a filled
    // one is used as it is.
    for (const Case& c : {Case{3, QString()}, Case{4, QString()}, Case{4, QStringLiteral("loja2")}}) {
        NorvaneCfg f = cfg;
        f.banco = c.fourth;
        ASSERT_TRUE(f.grava(path));
        if (c.lines == 3) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> all = file.readAll().split('\n');
            file.close();
            writeFile(path, all.mid(0, 3).join('\n'));
        }
        db::ConnectionParams params;
        QString dirBase;
        ASSERT_TRUE(core::LeNorvaneCfg(path, params, dirBase));
        EXPECT_EQ(params.database, c.fourth.isEmpty() ? QStringLiteral("nvdados") : c.fourth);
        // "srv:5433" is split at the colon into host and port.
        EXPECT_EQ(params.host, QStringLiteral("srv"));
        EXPECT_EQ(params.port, 5433);
        EXPECT_EQ(params.user, QStringLiteral("nvx"));
        EXPECT_EQ(dirBase, QStringLiteral("/mnt/servidor/"));
    }
}

TEST(PegaNrHD, TakesThirtyTwoBitsOfTheMachineId)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("machine-id"));
    writeFile(path, "f0e1d2c3b4a5968778695a4b3c2d1e0f\n");
    const quint32 key = core::PegaNrHD(path);
    // The first eight hex digits are the key. This one is above 2^31, so its text form also shows
    // that it is handled as unsigned.
    EXPECT_EQ(key, 0xf0e1d2c3u);
    EXPECT_EQ(core::textoNrHD(key), QStringLiteral("4041331395"));
    // 0000002a is 42, and the text form carries no leading zeros.
    writeFile(path, "0000002a00000000000000000000000\n");
    EXPECT_EQ(core::textoNrHD(core::PegaNrHD(path)), QStringLiteral("42"));
    EXPECT_EQ(core::PegaNrHD(dir.filePath(QStringLiteral("nada"))), 0u);
    // Called without a path, so this result depends on the machine running the tests.
    EXPECT_NE(core::PegaNrHD(), 0u);
}

} // namespace
