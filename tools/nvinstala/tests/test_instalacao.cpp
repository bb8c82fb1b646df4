#include "app/registro.h"
#include "catalog/catalogodemo.h"
#include "core/bib/bib_busca.h"
#include "core/principal/senhas.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/norvanecfg.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/screendriver.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "tools/nvinstala/instalacao.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace nvx;

namespace {

TEST(Instalacao, WritesNorvaneCfgAsTheProgramReadsIt)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("nvx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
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
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QFile cfg(dir.filePath(QStringLiteral("norvane.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray content = cfg.readAll();
    EXPECT_FALSE(content.contains("secreta"));
    cfg.close();

    installSettings().load(dir.path());
    db::ConnectionParams p;
    QString dirBase;
    ASSERT_TRUE(core::LeNorvaneCfg(cfg.fileName(), p, dirBase));
    EXPECT_EQ(p.host, QStringLiteral("db.loja"));
    EXPECT_EQ(p.port, 6543);
    EXPECT_EQ(p.password, QStringLiteral("s3nh@ secreta"));
    EXPECT_EQ(p.database, QStringLiteral("loja1"));
    EXPECT_EQ(p.user, QStringLiteral("loja"));
    EXPECT_EQ(dirBase, QStringLiteral("/srv/nvx/"));
    installSettings().clear();
}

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
    EXPECT_FALSE(ini.readAll().toLower().contains("chave forte"));
    ini.close();
    installSettings().load(dir.path());
    EXPECT_EQ(installSettings().value(QStringLiteral("Suporte/Usuario")), QStringLiteral("TECNICO"));
    const QString hash = installSettings().value(QStringLiteral("Suporte/SenhaConsole"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_TRUE(core::ConfereSenha(QStringLiteral("chave forte"), hash));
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
    const QFileInfo chave(dir.filePath(QStringLiteral("nvx.key")));
    EXPECT_EQ(chave.size(), 32);
    EXPECT_EQ(chave.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_NE(roda(), 0); // never replaced
}

// The publisher's key pair and signatures: the public key printed is the one the
// installations trust, the secret key file is its owner's alone and never replaced.
TEST(Instalacao, MakesThePublishersKeysAndSignsFilesUnderTheirPublishedName)
{
    QTemporaryDir dir;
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
    EXPECT_NE(roda({QStringLiteral("gera-chaves"), QStringLiteral("--chave"), chave}), 0);

    const QString arquivo = dir.filePath(QStringLiteral("pacote.zip"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteudo");
    f.close();
    ASSERT_EQ(roda({QStringLiteral("assina"), QStringLiteral("--chave"), chave, QStringLiteral("--nome"),
                    QStringLiteral("nvx401.zip"), arquivo}),
              0);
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
    ASSERT_TRUE(instalacao::criaBancoLocal(dir.path(), &erro)) << erro.toStdString();
    db::Connection c;
    db::ConnectionParams p;
    p.file = dir.filePath(QStringLiteral("nvdados.db"));
    c.open(p);
    EXPECT_TRUE(c.tableExists(QStringLiteral("AXLKP")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM CTRVER")).toInt(), 1);
    c.close();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Schemas/atualizado40149.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Boletos/Report/Boleto.fr3"))));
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
    EXPECT_EQ(etapas.size(), 1);

    core::Principal& p = core::principal();
    p.Dirdados = dir.path() + QLatin1Char('/');
    p.DirBase = p.Dirdados;
    {
        nvx::testing::ScopedUi ui;
        ASSERT_TRUE(p.ConectaBancoDados());
    }
    db::Connection& c = *p.ADODB;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIVROS")).toInt(), 3000);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE FILIAL = '001'")).toInt(), 3000);
    db::Schema schema;
    registraEsquemas(schema);
    EXPECT_TRUE(db::SchemaUpdater(c, schema).pending().empty()); // the search indexes are back
    // Row 1234's title words and author are found by the shared search.
    namespace demo = catalog::catalogodemo;
    const QString palavras = demo::palavraTitulo(1234, 0) + QLatin1Char(' ') + demo::palavraTitulo(1234, 2);
    {
        nvx::testing::ScopedUi ui;
        ASSERT_TRUE(Bib::PesquisaLivros(QString(), demo::sobrenome(1234), palavras, QStringLiteral("P"), true));
    }
    bool achou = false;
    for (core::DM->LvEst.first(); !core::DM->LvEst.eof(); core::DM->LvEst.next())
        achou = achou || core::DM->LvEst[QStringLiteral("NBOOK")].asString() == QStringLiteral("001234");
    EXPECT_TRUE(achou);
    p.desconecta();

    EXPECT_FALSE(instalacao::geraCatalogoDemo(dir.path(), 10, {}, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("já tem produtos"))) << erro.toStdString();
    EXPECT_FALSE(instalacao::geraCatalogoDemo(dir.path(), 0, {}, &erro));
}

TEST(Instalacao, CreatesTheServerDatabaseNamedInNorvaneCfg)
{
    if (!nvx::testing::postgresConfigured())
        GTEST_SKIP() << "no PostgreSQL test server";
    QTemporaryDir dir;
    const db::ConnectionParams sp = nvx::testing::postgresParams(QString());
    const QString name = QStringLiteral("nvx_inst_%1").arg(QCoreApplication::applicationPid());
    installSettings().clear();
    core::NorvaneCfg cfg{sp.host + QLatin1Char(':') + QString::number(sp.port), QStringLiteral("/srv"), sp.password, name};
    QFile ini(dir.filePath(QStringLiteral("nvx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(sp.user).toUtf8());
    ini.close();
    QString erro;
    ASSERT_TRUE(instalacao::gravaCfg(dir.path(), cfg, &erro)) << erro.toStdString();
    ASSERT_TRUE(instalacao::criaBancoServidor(dir.path(), &erro)) << erro.toStdString();
    {
        db::Connection c;
        c.open(nvx::testing::postgresParams(name));
        EXPECT_TRUE(c.tableExists(QStringLiteral("AXLKP")));
        // The console's read-only role reads the catalog but not the user table.
        const auto pode = [&](const char* tabela) {
            return c.scalar(QStringLiteral("select has_table_privilege('nvx_consulta', ?, 'SELECT')"),
                            {QString::fromLatin1(tabela)}).toBool();
        };
        EXPECT_TRUE(pode("livros"));
        EXPECT_FALSE(pode("us"));
        EXPECT_FALSE(pode("empresa"));
        EXPECT_FALSE(c.scalar(QStringLiteral("select has_table_privilege('nvx_consulta', 'livros', 'UPDATE')")).toBool());
    }
    EXPECT_FALSE(instalacao::criaBancoServidor(dir.path(), &erro));
    EXPECT_EQ(erro, QStringLiteral("O banco de dados %1 já existe no servidor.").arg(name));
    db::Connection admin;
    admin.open(nvx::testing::postgresParams(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    installSettings().clear();
}

} // namespace
