#include "core/sistema/assinatura.h"
#include "core/sistema/norvanecfg.h"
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
    }
    EXPECT_FALSE(instalacao::criaBancoServidor(dir.path(), &erro));
    EXPECT_EQ(erro, QStringLiteral("O banco de dados %1 já existe no servidor.").arg(name));
    db::Connection admin;
    admin.open(nvx::testing::postgresParams(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    installSettings().clear();
}

} // namespace
