/*
 * Runs the installation tool as a child process, or calls its instalacao functions directly, and
 * then reads the result back with the program's own code: settings, password checks, signatures
 * and database connections. Each test works in a temporary folder of its own. The settings object
 * behind installSettings() is shared by the whole test process, so tests load it from their folder
 * and clear it for the next one. A child process does not see that object; what it has to know
 * must be in the folder's files or its arguments. The tests that need a PostgreSQL server skip
 * themselves when none is configured, and drop the database they made.
 */
#include "app/registro.h"
#include "catalog/catalogodemo.h"
#include "core/bib/bib_busca.h"
#include "core/principal/senhas.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/loginconsulta.h"
#include "core/sistema/norvanecfg.h"
#include "core/sistema/pastaprograma.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/screendriver.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "tools/nvinstala/instalacao.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace nvx;

namespace {

// A round trip: the child process writes norvane.cfg and this process reads it with LeNorvaneCfg.
// The password has a symbol and a blank, so a reader or writer that cut it at either would be
// noticed.
TEST(Instalacao, WritesNorvaneCfgAsTheProgramReadsIt)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("nvx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Must be there before the tool runs. The "cfg" command has no option for the login, so the
    // user expected below can only come from LoginServidor.
    ini.write("[Banco]\nDeslocamentosCfg=11,22,33,44\nLoginServidor=loja\n");
    ini.close();

    // The tool takes the password from its standard input, never from its arguments.
    QProcess tool;
    tool.start(QStringLiteral(NVINSTALA_PATH),
               {QStringLiteral("cfg"), QStringLiteral("--pasta"), dir.path(), QStringLiteral("--servidor"),
                QStringLiteral("db.loja:6543"), QStringLiteral("--pasta-servidor"), QStringLiteral("/srv/nvx"),
                QStringLiteral("--banco"), QStringLiteral("loja1")});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write("s3nh@ secreta\n");
    // Gives the tool the end of its input, so it cannot wait for more.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QFile cfg(dir.filePath(QStringLiteral("norvane.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray content = cfg.readAll();
    // The file must not hold the password as readable text.
    EXPECT_FALSE(content.contains("secreta"));
    cfg.close();

    // Loaded before LeNorvaneCfg because the login comes from these settings and not from
    // norvane.cfg.
    installSettings().load(dir.path());
    db::ConnectionParams p;
    QString dirBase;
    ASSERT_TRUE(core::LeNorvaneCfg(cfg.fileName(), p, dirBase));
    // "db.loja:6543" went in as one option and comes back split at the colon into host and port.
    EXPECT_EQ(p.host, QStringLiteral("db.loja"));
    EXPECT_EQ(p.port, 6543);
    EXPECT_EQ(p.password, QStringLiteral("s3nh@ secreta"));
    EXPECT_EQ(p.database, QStringLiteral("loja1"));
    EXPECT_EQ(p.user, QStringLiteral("loja"));
    // The folder was given without the final slash; the reader returns it with one.
    EXPECT_EQ(dirBase, QStringLiteral("/srv/nvx/"));
    installSettings().clear();
}

// The password is typed as "  Chave Forte " and checked as "chave forte", so the outer blanks and
// the letter case must not matter, while the blank inside does belong to it.
TEST(Instalacao, StoresTheConsolePasswordAsAHashBesideTheOtherSettings)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("nvx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Suporte]\nUsuario=TECNICO\n");
    ini.close();
    QProcess tool;
    tool.start(QStringLiteral(NVINSTALA_PATH), {QStringLiteral("senha-console"), QStringLiteral("--pasta"), dir.path()});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write("  Chave Forte \n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The content is lowered first, so the password would be found in whatever case it had been
    // written.
    EXPECT_FALSE(ini.readAll().toLower().contains("chave forte"));
    ini.close();
    installSettings().load(dir.path());
    // The key that was in the section before must survive the tool's rewriting of the file.
    EXPECT_EQ(installSettings().value(QStringLiteral("Suporte/Usuario")), QStringLiteral("TECNICO"));
    const QString hash = installSettings().value(QStringLiteral("Suporte/SenhaConsole"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_TRUE(core::ConfereSenha(QStringLiteral("chave forte"), hash));
    // The first word alone must not pass for the whole password.
    EXPECT_FALSE(core::ConfereSenha(QStringLiteral("chave"), hash));
    installSettings().clear();
}

TEST(Instalacao, CreatesTheSecretKeyOnceForItsOwnerOnly)
{
    QTemporaryDir dir;
    auto roda = [&] {
        QProcess tool;
        tool.start(QStringLiteral(NVINSTALA_PATH), {QStringLiteral("chave"), QStringLiteral("--pasta"), dir.path()});
        tool.waitForFinished();
        return tool.exitCode();
    };
    EXPECT_EQ(roda(), 0);
    // Made after the first run, so size and permissions are those of the finished file.
    const QFileInfo chave(dir.filePath(QStringLiteral("nvx.key")));
    EXPECT_EQ(chave.size(), 32);
    // Masks out the owner's bits; a result of 0 means neither group nor others can read or write
    // the key.
    EXPECT_EQ(chave.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_NE(roda(), 0); // never replaced
}

// The publisher's key pair and signatures: the public key printed is the one the
// installations trust, the secret key file is its owner's alone and never replaced.
TEST(Instalacao, MakesThePublishersKeysAndSignsFilesUnderTheirPublishedName)
{
    QTemporaryDir dir;
    // The output is trimmed because the tool ends the key with a line break, which must not get
    // into the setting made from it further down.
    auto roda = [&](const QStringList& args, QByteArray* saida = nullptr) {
        QProcess tool;
        tool.start(QStringLiteral(NVINSTALA_PATH), args);
        tool.waitForFinished();
        if (saida)
            *saida = tool.readAllStandardOutput().trimmed();
        return tool.exitCode();
    };
    const QString chave = dir.filePath(QStringLiteral("publicacao.key"));
    QByteArray publica;
    ASSERT_EQ(roda({QStringLiteral("gera-chaves"), QStringLiteral("--chave"), chave}, &publica), 0);
    EXPECT_EQ(QFileInfo(chave).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    // The key file exists by now, so the same command has to fail instead of replacing it.
    EXPECT_NE(roda({QStringLiteral("gera-chaves"), QStringLiteral("--chave"), chave}), 0);

    const QString arquivo = dir.filePath(QStringLiteral("pacote.zip"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteudo");
    f.close();
    // The file on disk is pacote.zip but is signed as nvx401.zip: the signature covers the
    // published name as well as the bytes.
    ASSERT_EQ(roda({QStringLiteral("assina"), QStringLiteral("--chave"), chave, QStringLiteral("--nome"),
                    QStringLiteral("nvx401.zip"), arquivo}),
              0);
    // Set only in memory: it makes this process trust the key pair just generated.
    installSettings().set(QStringLiteral("Atualizacao/ChavePublica"), QString::fromLatin1(publica));
    EXPECT_TRUE(core::VerificaAssinatura(arquivo, QStringLiteral("nvx401.zip")));
    // Served under another name, the same bytes do not verify.
    EXPECT_FALSE(core::VerificaAssinatura(arquivo, QStringLiteral("dlls.zip")));
    installSettings().clear();
}

TEST(Instalacao, CreatesTheLocalDatabaseOnceAndNothingHalfMade)
{
    QTemporaryDir dir;
    QString erro;
    // Called directly, not through the tool, so the exact error text of the second call can be
    // compared below.
    ASSERT_TRUE(instalacao::criaBancoLocal(dir.path(), &erro)) << erro.toStdString();
    db::Connection c;
    db::ConnectionParams p;
    p.file = dir.filePath(QStringLiteral("nvdados.db"));
    c.open(p);
    EXPECT_TRUE(c.tableExists(QStringLiteral("AXLKP")));
    // A new database must hold exactly one version row.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM CTRVER")).toInt(), 1);
    c.close();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Schemas/atualizado40149.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Boletos/Report/Boleto.fr3"))));
    // The second call finds nvdados.db and refuses. The tool's main prints this message and adds
    // that the database was kept.
    EXPECT_FALSE(instalacao::criaBancoLocal(dir.path(), &erro));
    EXPECT_EQ(erro, QStringLiteral("Já existe um banco de dados nesta pasta."));
}

// The demo catalog fills a new folder that the program then opens and searches
// through its indexes; a folder that already has products is left alone.
TEST(Instalacao, TheDemoCatalogFillsANewFolderOnce)
{
    nvx::testing::ensureApplication();
    QTemporaryDir dir;
    QString erro;
    ASSERT_TRUE(instalacao::criaBancoLocal(dir.path(), &erro)) << erro.toStdString();
    QStringList etapas;
    ASSERT_TRUE(instalacao::geraCatalogoDemo(dir.path(), 3000, [&](const QString& e) { etapas << e; }, &erro))
        << erro.toStdString();
    // 3000 products are few enough to be reported as a single stage.
    EXPECT_EQ(etapas.size(), 1);

    core::Principal& p = core::principal();
    // This field needs its final slash. Both folders are the same here, which makes it a program
    // folder with an embedded database.
    p.Dirdados = dir.path() + QLatin1Char('/');
    p.DirBase = p.Dirdados;
    {
        nvx::testing::ScopedUi ui;
        ASSERT_TRUE(p.ConectaBancoDados());
    }
    // ADODB is dereferenced only after the connection was asserted above.
    db::Connection& c = *p.ADODB;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIVROS")).toInt(), 3000);
    // Each product must also have its stock row, so the two counts agree.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE FILIAL = '001'")).toInt(), 3000);
    db::Schema schema;
    registraEsquemas(schema);
    EXPECT_TRUE(db::SchemaUpdater(c, schema).pending().empty()); // the search indexes are back
    // Row 1234's title words and author are found by the shared search.
    namespace demo = catalog::catalogodemo;
    // The words come from the generator's own functions, so the test follows it if its word lists
    // change. Word 1 is left out: the search has to find a title by separate words and not just by
    // a continuous phrase.
    const QString palavras = demo::palavraTitulo(1234, 0) + QLatin1Char(' ') + demo::palavraTitulo(1234, 2);
    {
        nvx::testing::ScopedUi ui;
        ASSERT_TRUE(Bib::PesquisaLivros(QString(), demo::sobrenome(1234), palavras, QStringLiteral("P"), true));
    }
    bool achou = false;
    // Other rows may share the words and the surname, so the whole result is walked and not only
    // its first row. Number 1234 is stored padded to six digits, "001234".
    for (core::DM->LvEst.first(); !core::DM->LvEst.eof(); core::DM->LvEst.next())
        achou = achou || core::DM->LvEst[QStringLiteral("NBOOK")].asString() == QStringLiteral("001234");
    EXPECT_TRUE(achou);
    // The program's connection is given up before the generator is called on the same database
    // file again.
    p.desconecta();

    // The folder holds 3000 products by now, so asking for 10 more must fail and name that reason.
    // No progress callback is passed, since nothing is to be generated.
    EXPECT_FALSE(instalacao::geraCatalogoDemo(dir.path(), 10, {}, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("já tem produtos"))) << erro.toStdString();
    EXPECT_FALSE(instalacao::geraCatalogoDemo(dir.path(), 0, {}, &erro));
}

// Declared here because the server test calls it before its definition. The default argument
// stands in this declaration and must not be repeated in the definition.
int nvinstala(const QStringList& args, QString* saida = nullptr);

// The console's own login on a server database: it logs in with the password
// sealed in the folder's nvx.ini, reads the catalog and not the user table, and
// reaches no other role.
void confereLoginConsulta(const QString& pasta, const QString& banco)
{
    installSettings().load(pasta);
    // The sealed password can be opened only with the key of the folder that sealed it, so revela
    // has to be pointed at that file first.
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), QDir(pasta).filePath(QStringLiteral("nvx.key")));
    const QString selada = installSettings().value(QLatin1String(core::ChaveSenhaConsulta));
    // The stored value must be in sealed form, not the plain password. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_TRUE(Segredo::protegido(selada)) << selada.toStdString();
    QString senha;
    ASSERT_TRUE(Segredo::revela(selada, senha));
    // Host, port and database are the test server's; user and password are then replaced, so
    // opening the connection proves that the sealed password is the role's real one.
    db::ConnectionParams p = nvx::testing::postgresParams(banco);
    p.user = QLatin1String(core::PapelConsulta);
    p.password = senha;
    db::Connection c;
    c.open(p);
    EXPECT_TRUE(c.tryExec(QStringLiteral("select count(*) from livros")));
    EXPECT_FALSE(c.tryExec(QStringLiteral("select * from us")));
    EXPECT_FALSE(c.tryExec(QStringLiteral("select * from empresa")));
    EXPECT_FALSE(c.tryExec(QStringLiteral("update livros set title = 'X'")));
    // Tries to become the test server's own login, which would give the console that login's
    // rights.
    EXPECT_FALSE(c.tryExec(QStringLiteral("set role %1").arg(nvx::testing::postgresParams(QString()).user)));
    // Looks at role memberships from both sides, as the group and as the member. With none in
    // either direction there is no role to switch to and none that can switch to this one.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from pg_auth_members a join pg_roles r on r.oid in (a.roleid, "
                                      "a.member) where r.rolname = current_user")).toInt(), 0);
}

TEST(Instalacao, CreatesTheServerDatabaseNamedInNorvaneCfg)
{
    if (!nvx::testing::postgresConfigured())
        GTEST_SKIP() << "no PostgreSQL test server";
    // Roles belong to the whole PostgreSQL server and not to one database, so tests running side
    // by side would change the same nvx_consulta. The lock is held until the test ends.
    const auto papeis = nvx::testing::lockServerRoles();
    QTemporaryDir dir;
    const db::ConnectionParams sp = nvx::testing::postgresParams(QString());
    // The process id keeps the databases of parallel runs apart.
    const QString name = QStringLiteral("nvx_inst_%1").arg(QCoreApplication::applicationPid());
    installSettings().clear();
    // The workstations' server folder, another one than the program folder.
    const QString servidor = dir.filePath(QStringLiteral("servidor"));
    core::NorvaneCfg cfg{sp.host + QLatin1Char(':') + QString::number(sp.port), servidor, sp.password, name};
    QFile ini(dir.filePath(QStringLiteral("nvx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(sp.user).toUtf8());
    ini.close();
    QString erro;
    QString aviso;
    ASSERT_TRUE(instalacao::gravaCfg(dir.path(), cfg, &erro)) << erro.toStdString();
    // Comes before the database is created: the console login's password is sealed with this
    // folder's nvx.key.
    ASSERT_TRUE(instalacao::criaChave(dir.path(), &erro)) << erro.toStdString();
    ASSERT_TRUE(instalacao::criaBancoServidor(dir.path(), &erro, nullptr, &aviso)) << erro.toStdString();
    EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
    // Both folders laid out; the server folder holds the master the workstations compare.
    for (const QString& pasta : {dir.path(), servidor}) {
        // The executable is linked into the folder, not copied.
        EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("/nvx")).isSymLink()) << pasta.toStdString();
        for (const QString& marcador : core::MarcadoresPastaPrograma())
            EXPECT_TRUE(QFile::exists(pasta + QLatin1Char('/') + marcador)) << marcador.toStdString();
    }
    {
        db::Connection c;
        c.open(nvx::testing::postgresParams(name));
        EXPECT_TRUE(c.tableExists(QStringLiteral("AXLKP")));
        // The console's read-only login reads the catalog but not the user table.
        const auto pode = [&](const char* tabela) {
            // Asks the server about the granted rights over the test's own login.
            // confereLoginConsulta below tries the same limits by really logging in.
            return c.scalar(QStringLiteral("select has_table_privilege('nvx_consulta', ?, 'SELECT')"),
                            {QString::fromLatin1(tabela)}).toBool();
        };
        EXPECT_TRUE(pode("livros"));
        EXPECT_FALSE(pode("us"));
        EXPECT_FALSE(pode("empresa"));
        EXPECT_FALSE(c.scalar(QStringLiteral("select has_table_privilege('nvx_consulta', 'livros', 'UPDATE')")).toBool());
    }
    confereLoginConsulta(dir.path(), name);
    // confereLoginConsulta leaves the folder's settings loaded, so this reads the password as
    // first sealed, to compare with after "consulta".
    const QString primeira = installSettings().value(QLatin1String(core::ChaveSenhaConsulta));

    // An installation of the earlier version: the role without login, granted to
    // the program's login, with default privileges. "consulta" makes it the
    // console's own login, with a new password.
    {
        db::Connection c;
        c.open(nvx::testing::postgresParams(name));
        c.exec(QStringLiteral("ALTER ROLE nvx_consulta NOLOGIN INHERIT"));
        // A membership of this kind is what confereLoginConsulta counts and expects to be gone.
        c.exec(QStringLiteral("GRANT nvx_consulta TO CURRENT_USER"));
        // With this in force, each table the program's login creates later in the schema would be
        // readable by nvx_consulta, whatever it holds.
        c.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO nvx_consulta"));
    }
    QString saida;
    ASSERT_EQ(nvinstala({QStringLiteral("consulta"), QStringLiteral("--pasta"), dir.path()}, &saida), 0)
        << saida.toStdString();
    confereLoginConsulta(dir.path(), name);
    // The settings were loaded again by the helper, so this is the value the tool has just
    // written.
    EXPECT_NE(installSettings().value(QLatin1String(core::ChaveSenhaConsulta)), primeira);
    {
        db::Connection c;
        c.open(nvx::testing::postgresParams(name));
        // The two flags are joined as text: login allowed and no inheritance give "truefalse". The
        // role as altered above would give "falsetrue".
        EXPECT_EQ(c.scalar(QStringLiteral("select rolcanlogin::text || rolinherit::text from pg_roles where rolname = "
                                          "'nvx_consulta'")).toString(),
                  QStringLiteral("truefalse"));
        // Takes the stored default privileges apart, entry by entry, and counts those still naming
        // the role.
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from pg_default_acl where exists (select 1 from "
                                          "aclexplode(defaclacl) x where x.grantee = 'nvx_consulta'::regrole)")).toInt(),
                  0);
        // query_to_xml runs a query handed to it as text, so the role must not be allowed to
        // execute it.
        EXPECT_FALSE(c.scalar(QStringLiteral("select has_function_privilege('nvx_consulta', "
                                             "'query_to_xml(text, boolean, boolean, text)', 'EXECUTE')")).toBool());
    }

    bool existente = false;
    // The call fails but reports existente, the pair that main turns into exit code 0.
    EXPECT_FALSE(instalacao::criaBancoServidor(dir.path(), &erro, &existente));
    EXPECT_EQ(erro, QStringLiteral("O banco de dados %1 já existe no servidor.").arg(name));
    EXPECT_TRUE(existente);
    db::Connection admin;
    // A database cannot be dropped over a connection to itself, hence the one to "postgres". FORCE
    // ends the sessions still open on it.
    admin.open(nvx::testing::postgresParams(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    installSettings().clear();
}

// Runs the tool; its exit code, and what it wrote on the standard error.
int nvinstala(const QStringList& args, QString* saida)
{
    QProcess tool;
    tool.start(QStringLiteral(NVINSTALA_PATH), args);
    // Two minutes instead of Qt's default of 30 seconds, as the command may have to create a whole
    // database.
    tool.waitForFinished(120000);
    if (saida)
        *saida = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitCode();
}

// "banco" on a folder that is not there yet lays out what the program needs: the
// executable and the support folders the build ships, with every marker file the
// start-up looks for. Run again it keeps the database and completes the folder; the
// README's demo command works on it.
TEST(Instalacao, BancoLaysOutTheProgramFolderEvenWhereNoneIsYet)
{
    QTemporaryDir dir;
    // Neither of the two folder levels exists yet, so the tool has to make the whole path.
    const QString pasta = dir.filePath(QStringLiteral("nova/loja"));
    QString saida;
    ASSERT_EQ(nvinstala({QStringLiteral("banco"), QStringLiteral("--pasta"), pasta}, &saida), 0) << saida.toStdString();
    const QFileInfo exe(pasta + QStringLiteral("/nvx"));
    EXPECT_TRUE(exe.isSymLink());
    // Both sides are resolved through their links, so the comparison is between the real files.
    EXPECT_EQ(exe.canonicalFilePath(), QFileInfo(QStringLiteral(NVX_PROGRAMA)).canonicalFilePath());
    for (const QString& marcador : core::MarcadoresPastaPrograma())
        EXPECT_TRUE(QFile::exists(pasta + QLatin1Char('/') + marcador)) << marcador.toStdString();
    EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("/Boletos/Logos")).isDir());
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/Schemas/nfe_v4.00.xsd")));

    // Takes away one marker file, so that the second run has something to complete.
    QFile::remove(pasta + QStringLiteral("/Report/atualizado4.txt"));
    // Read before the second run: an unchanged time afterwards shows that the database file was
    // not written again.
    const QDateTime criado = QFileInfo(pasta + QStringLiteral("/nvdados.db")).lastModified();
    ASSERT_EQ(nvinstala({QStringLiteral("banco"), QStringLiteral("--pasta"), pasta}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("O banco de dados foi mantido"))) << saida.toStdString();
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/Report/atualizado4.txt")));
    EXPECT_EQ(QFileInfo(pasta + QStringLiteral("/nvdados.db")).lastModified(), criado);

    EXPECT_EQ(nvinstala({QStringLiteral("demo"), QStringLiteral("--pasta"), pasta, QStringLiteral("--produtos"),
                         QStringLiteral("5")}, &saida),
              0)
        << saida.toStdString();
}

// A message of several lines is one line on the terminal, each sentence keeping the
// space after its full stop.
TEST(Instalacao, MessagesReachTheTerminalAsOneLineWithTheirSpaces)
{
    QTemporaryDir dir;
    installSettings().clear();
    QString erro;
    // Port 1 of the local machine, where no database server is expected, makes the connection
    // attempt fail.
    ASSERT_TRUE(instalacao::gravaCfg(dir.path(), core::NorvaneCfg{QStringLiteral("127.0.0.1:1"), dir.path(),
                                                                  QStringLiteral("x"), QStringLiteral("nvdados")},
                                     &erro))
        << erro.toStdString();
    installSettings().clear();
    QString saida;
    EXPECT_EQ(nvinstala({QStringLiteral("demo"), QStringLiteral("--pasta"), dir.path()}, &saida), 1);
    // The full stop, the blank and the next sentence are checked together: removing the line break
    // without putting a blank in its place would fail here.
    EXPECT_TRUE(saida.contains(QStringLiteral("não está disponível. Verifique a rede"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QLatin1Char('\r')));
    // trimmed() drops the line break that ends the output; one left inside would mean a second
    // line.
    EXPECT_EQ(saida.trimmed().count(QLatin1Char('\n')), 0) << saida.toStdString();
}

// scripts/run.sh on a workstation folder with norvane.cfg prepares the server's
// database and starts the program on it; the folder never gets an embedded database.
TEST(Instalacao, RunShOnAServerFolderStartsTheProgramOnThatServer)
{
    if (!nvx::testing::postgresConfigured())
        GTEST_SKIP() << "no PostgreSQL test server";
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("estacao"));
    const db::ConnectionParams sp = nvx::testing::postgresParams(QString());
    const QString name = QStringLiteral("nvx_run_%1").arg(QCoreApplication::applicationPid());
    installSettings().clear();
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile ini(pasta + QStringLiteral("/nvx.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(sp.user).toUtf8());
    ini.close();
    QString erro;
    // The folder serves as both program folder and server folder here.
    ASSERT_TRUE(instalacao::gravaCfg(pasta, core::NorvaneCfg{sp.host + QLatin1Char(':') + QString::number(sp.port), pasta,
                                                              sp.password, name},
                                     &erro));
    installSettings().clear();
    // The build is there already: the script's own build step has nothing to do.
    const QString semBuild = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(semBuild));
    QFile cmake(semBuild + QStringLiteral("/cmake"));
    ASSERT_TRUE(cmake.open(QIODevice::WriteOnly));
    cmake.write("#!/bin/sh\nexit 0\n");
    cmake.close();
    cmake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Put in front of the existing PATH, so this cmake is found first while the other commands
    // stay reachable.
    env.insert(QStringLiteral("PATH"), semBuild + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("NVX_DADOS"), pasta);
    // The tool's folder lies two levels below the build folder, so "/../.." leads from it back to
    // the top.
    env.insert(QStringLiteral("NVX_BUILD_DIR"), QFileInfo(QStringLiteral(NVINSTALA_PATH)).absolutePath() + QStringLiteral("/../.."));
    // Lets the program start where there is no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    // Both output channels in one, so a failure below shows all that the script and the program
    // wrote.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("bash"), {QStringLiteral(NVX_RUN_SCRIPT)});
    ASSERT_TRUE(run.waitForStarted());
    db::Connection admin;
    admin.open(nvx::testing::postgresParams(QStringLiteral("postgres")));
    // The program is up when it holds a connection on the database (it waits at the login).
    bool conectado = false;
    // Up to 600 rounds of 100 ms, about a minute plus the time of the queries. It ends early once
    // a connection is seen or the script has stopped.
    for (int i = 0; i < 600 && !conectado && run.state() == QProcess::Running; ++i) {
        // Serves as the pause between queries and also lets QProcess notice that the script has
        // ended, as no event loop runs here.
        run.waitForFinished(100);
        conectado = admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname=?"), {name}).toInt() > 0;
    }
    // Has to be read before kill(), after which the process counts as stopped in any case.
    const bool rodando = run.state() == QProcess::Running;
    run.kill();
    run.waitForFinished();
    const std::string saida = run.readAll().toStdString();
    EXPECT_TRUE(conectado) << saida;
    EXPECT_TRUE(rodando) << saida;
    // Searched without regard to case, so an embedded database under another spelling would be
    // found too.
    EXPECT_TRUE(findFileNoCase(pasta, QStringLiteral("nvdados.db")).isEmpty());
    EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("/nvx")).isSymLink());
    // IF EXISTS covers a script that failed before creating the database. The checks above are
    // EXPECTs, so this line is reached even when they fail.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

} // namespace

// The event resets' two passwords go into the settings as hashes, and only the tool
// marks a database as an event computer's (or clears the mark).
TEST(Instalacao, StoresTheResetPasswordsAndMarksTheEventDatabase)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("evento"));
    QString saida;
    ASSERT_EQ(nvinstala({QStringLiteral("banco"), QStringLiteral("--pasta"), pasta}, &saida), 0) << saida.toStdString();
    // Two separate runs write to the same nvx.ini, and both values are read afterwards: the second
    // run must keep what the first stored.
    for (const char* comando : {"senha-zera-evento", "senha-zera-tudo"}) {
        QProcess tool;
        tool.start(QStringLiteral(NVINSTALA_PATH), {QLatin1String(comando), QStringLiteral("--pasta"), pasta});
        ASSERT_TRUE(tool.waitForStarted());
        // Character 11 is the first letter after "senha-zera-": 'e' for the event command, 't' for
        // the other. The event password has outer blanks, which the check below leaves out.
        tool.write(comando[11] == 'e' ? "  senha do evento \n" : "senha de tudo\n");
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished());
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    installSettings().load(pasta);
    const QString evento = installSettings().value(QStringLiteral("Suporte/SenhaZeraEvento"));
    EXPECT_TRUE(evento.startsWith(QStringLiteral("$argon2id$"))) << evento.toStdString();
    EXPECT_TRUE(core::ConfereSenha(QStringLiteral("senha do evento"), evento));
    // The two passwords are independent: the one for the full reset must not open the event reset.
    EXPECT_FALSE(core::ConfereSenha(QStringLiteral("senha de tudo"), evento));
    EXPECT_TRUE(core::ConfereSenha(QStringLiteral("senha de tudo"), installSettings().value(QStringLiteral("Suporte/SenhaZeraTudo"))));
    installSettings().clear();

    // Opens the database anew at each call, so it reads what the tool's last run stored and holds
    // no connection while the next one works.
    const auto marcada = [&] {
        db::ConnectionParams p;
        p.backend = db::Backend::SQLite;
        p.file = pasta + QStringLiteral("/nvdados.db");
        db::Connection c;
        c.open(p);
        return c.scalar(QStringLiteral("select evento from base")).toBool();
    };
    // A new database starts without the mark.
    EXPECT_FALSE(marcada());
    ASSERT_EQ(nvinstala({QStringLiteral("base-evento"), QStringLiteral("--pasta"), pasta}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(marcada());
    ASSERT_EQ(nvinstala({QStringLiteral("base-evento"), QStringLiteral("--pasta"), pasta, QStringLiteral("--desmarcar")}, &saida), 0)
        << saida.toStdString();
    EXPECT_FALSE(marcada());
}
