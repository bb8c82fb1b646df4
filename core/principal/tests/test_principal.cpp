/*
 * Checks the parts of the program that decide whether and how it starts: the texts shown for
 * exceptions, the previous working day, the update server profiles, the whole start-up sequence
 * and the server clock. The start-up tests prepare a real program folder and database on SQLite or
 * PostgreSQL, change a few rows, queue the answers for the dialogs and then call FormCreate and
 * FormShow in that order. What they look at afterwards is the messages shown, the rows left behind
 * and the log. The program keeps its state in process-wide objects such as principal(),
 * servicosInicio() and installSettings(), so a test that starts it more than once disconnects in
 * between, and replaced services or settings are put back at the end.
 */
#include "core/testing/esquemas.h"
#include "core/testing/primeirologin.h"
#include "core/principal/perfisservidor.h"
#include "core/principal/tfrmprincipal.h"
#include "core/sistema/principal.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/abort.h"
#include "platform/base/installsettings.h"
#include <QDialog>
#include <QLabel>
#include "platform/db/dberror.h"
#include "platform/testing/scriptedui.h"
#include <gtest/gtest.h>

using namespace nvx;
namespace nt = nvx::testing;

namespace {

TEST(TratadorExcecoes, RewritesDatabaseMessagesInOrder)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    // The first three rows pin how the field name is taken from between quotes: a quoted NOME is
    // named in the text, no quotes at all gives the general sentence, and a single opening quote
    // gives an empty name. The last row shows that a text matching no rule passes through
    // unchanged.
    const Case cases[] = {
        {"Field 'NOME' must have a value", "'NOME' é um campo de preenchimento obrigatório"},
        {"Field NOME must have a value", "Existem Campos de Preenchimento Obrigatório"},
        {"Field 'NOME must have a value", "'' é um campo de preenchimento obrigatório"},
        {"Key violation. UNIQUE constraint failed: LIVROS.NBOOK", "Duplicidade de Chaves"},
        {"'31/02/2024' is not a valid date", "Data inválida !!!"},
        {"'25:00' is not a valid time", "Data/Hora inválida !!!"},
        {"Invalid input value", "Entrada de dados inválida\rUse <ESC> para abandonar as alterações"},
        {"Qualquer outra coisa", "Qualquer outra coisa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ReescreveMensagem(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

TEST(TratadorExcecoes, ShowsUnderAtencaoAndNothingForEmptyOrSilentErrors)
{
    nt::ScopedUi ui;
    core::TrataExcecao(std::make_exception_ptr(db::DbError::requiredField(QStringLiteral("QTDE"))));
    // A fatal check on purpose: back() on an empty container is undefined, so the test must stop
    // here if no message was shown.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("'QTDE' é um campo de preenchimento obrigatório"));
    EXPECT_EQ(ui.messages().back().buttons, int(nvx::ui::Ok));
    // Neither an exception with an empty text nor an Abort may open a box, which is why the count
    // below is still 1.
    core::TrataExcecao(std::make_exception_ptr(std::runtime_error("")));
    core::TrataExcecao(std::make_exception_ptr(nvx::Abort()));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(TratadorExcecoes, DatabaseKindsShowTheirPortugueseTextAndAnythingElseIsCaught)
{
    nt::ScopedUi ui;
    // The engine's own English text must not reach the user. The kind of the error alone selects
    // the Portuguese sentence.
    core::TrataExcecao(std::make_exception_ptr(
        db::DbError::ofKind(db::DbError::Kind::Locked, QString(), QStringLiteral("ERROR: canceling statement due to lock timeout"))));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Registro em uso por outra estação. Tente novamente."));
    // An int does not derive from std::exception, so only a catch-all handler can receive it. The
    // user then gets the general sentence, since there is no text to read from the value.
    core::TrataExcecao(std::make_exception_ptr(42));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Ocorreu um erro inesperado. A operação foi interrompida."));
}

TEST(DiaUtilAnterior, SkipsTheWeekend)
{
    struct Case {
        QDate hoje;
        QDate anterior;
    };
    // Going back one day is right from Tuesday to Saturday. Sunday needs two days and Monday
    // three, so 14, 13 and 12 December 2026 all give Friday the 11th.
    const Case cases[] = {
        {QDate(2026, 12, 14), QDate(2026, 12, 11)}, // Monday -> Friday
        {QDate(2026, 12, 13), QDate(2026, 12, 11)}, // Sunday -> Friday
        {QDate(2026, 12, 12), QDate(2026, 12, 11)}, // Saturday -> Friday
        {QDate(2026, 12, 16), QDate(2026, 12, 15)}, // Wednesday
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::DiaUtilAnterior(c.hoje), c.anterior) << c.hoje.toString(Qt::ISODate).toStdString();
}

TEST(PerfisServidor, ProfilesAreInstallationSettingsWithTheirSecretHidden)
{
    // The settings are shared by the whole process, so they are emptied before the test, to ignore
    // what earlier ones left, and again at the end.
    installSettings().clear();
    // One comma-separated value holds several hosts. The blank after the comma must be trimmed, or
    // the second host would come out as " ftp2.exemplo".
    installSettings().set(QStringLiteral("ServidorAtualizacao/Sistema/Hosts"), QStringLiteral("ftp1.exemplo, ftp2.exemplo"));
    installSettings().set(QStringLiteral("ServidorAtualizacao/Sistema/Usuario"), QStringLiteral("loja"));
    installSettings().set(QStringLiteral("ServidorAtualizacao/Sistema/Senha"), QStringLiteral("segredo"));
    installSettings().set(QStringLiteral("ServidorAtualizacao/Sistema/Pasta"), QStringLiteral("/versoes"));
    const core::PerfilServidor p = core::perfilServidor(QStringLiteral("Sistema"));
    EXPECT_EQ(p.hosts, (QStringList{"ftp1.exemplo", "ftp2.exemplo"}));
    EXPECT_EQ(p.usuario, QStringLiteral("loja"));
    EXPECT_EQ(p.senha, QStringLiteral("segredo"));
    EXPECT_EQ(p.pasta, QStringLiteral("/versoes"));
    // No key was set for this profile, and asking for it must give an unconfigured one instead of
    // failing.
    EXPECT_FALSE(core::perfilServidor(QStringLiteral("VP")).configurado());
    // The description is searched as one joined text, so the password is caught in whichever entry
    // it might appear.
    EXPECT_FALSE(installSettings().describe().join(QLatin1Char(' ')).contains(QStringLiteral("segredo")));
    EXPECT_TRUE(core::nomesPerfisServidor().contains(QStringLiteral("Historico")));
    installSettings().clear();
}

} // namespace

// ---------------------------------------------------------------- start-up

#include "core/principal/atualizaexecutavel.h"
#include "core/principal/comandos.h"
#include "core/principal/parametrosmaquina.h"
#include "core/principal/senhas.h"
#include "core/principal/servicos.h"
#include "core/sistema/norvanecfg.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/semente.h"
#include "core/sistema/tdm.h"
#include "core/sistema/versao.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A program folder prepared as the installation tool prepares one, on either engine.
class Inicio : public nt::DbTest {
protected:
    const db::Schema* schema() override
    {
        // schema() can be called for each test, but the registration adds to one shared schema
        // object, so the flag keeps it to once per process. The pointer returned is to that shared
        // object, and the fixture does not own it.
        static bool registered = false;
        if (!registered) {
            nvx::testing::registraEsquemas(core::principal().schema);
            registered = true;
        }
        return &core::principal().schema;
    }
    void SetUp() override
    {
        DbTest::SetUp();
        core::semeiaInstalacao(conn(), core::PegaNrHD());
        // The version was checked today: the start-up offers no synchronisation.
        exec(QStringLiteral("UPDATE CTRVER SET DTATUAL=?"), {QDate::currentDate()});
        pasta = tempDb().folder() + QStringLiteral("programa/");
        // With SQLite both names are the same folder, so the loop below visits it twice. That does
        // no harm: mkpath accepts a folder that exists and touch only empties the file again.
        servidor = isPostgres() ? tempDb().folder() + QStringLiteral("servidor/") : pasta;
        // Both folders hold the marker files of the support packages.
        for (const QString& d : {pasta, servidor}) {
            QDir().mkpath(d + QStringLiteral("Schemas"));
            QDir().mkpath(d + QStringLiteral("Boletos/Report"));
            QDir().mkpath(d + QStringLiteral("Report"));
            touch(d + QStringLiteral("Schemas/atualizado40149.txt"));
            touch(d + QStringLiteral("Boletos/Report/Boleto.fr3"));
            touch(d + QStringLiteral("Report/atualizado4.txt"));
        }
        // On PostgreSQL the connection data is spread over two files: the login name goes to
        // nvx.ini, while host and port, server folder, password and database go to norvane.cfg.
        // The ini file is closed before the settings are loaded, because buffered text might not
        // be on disk until then.
        if (isPostgres()) {
            const db::ConnectionParams p = tempDb().params();
            QFile ini(pasta + QStringLiteral("nvx.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(p.user).toUtf8());
            ini.close();
            installSettings().load(pasta);
            // The server folder holds the master executable, of the same time as the local one.
            touch(servidor + QStringLiteral("nvx"));
            touch(pasta + QStringLiteral("nvx"));
            // The two files are created one after the other, so their times may differ by a
            // moment. Copying the server file's time makes them exactly equal. Qt can set a file
            // time only on an open file, hence the ReadWrite open.
            const QDateTime quando = QFileInfo(servidor + QStringLiteral("nvx")).lastModified();
            QFile local(pasta + QStringLiteral("nvx"));
            ASSERT_TRUE(local.open(QIODevice::ReadWrite) && local.setFileTime(quando, QFileDevice::FileModificationTime));
            core::ExecutavelLocal() = pasta + QStringLiteral("nvx"); // the copy the program runs
            core::NorvaneCfg cfg{p.host + QLatin1Char(':') + QString::number(p.port), servidor, p.password, p.database};
            ASSERT_TRUE(cfg.grava(pasta + QStringLiteral("norvane.cfg")));
        } else {
            touch(pasta + QStringLiteral("nvx")); // the program folder is its own server folder
            // The connection is closed before the file is copied, so that the copy is complete,
            // and is then opened on the copy. From here on the statements of a test and the
            // program itself work on the same nvdados.db; without the reopening, a test would
            // change a file that the program never reads.
            conn().close();
            ASSERT_TRUE(QFile::copy(tempDb().params().file, pasta + QStringLiteral("nvdados.db")));
            conn().open(sqliteParams());
        }
        qputenv("NVX_HOME", pasta.toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("nvx"));
    }
    // Everything cleared here outlives the fixture object: the program's connection, the logged-in
    // user, the executable path, the environment variable and the settings. The program is
    // disconnected first, before the base class takes down the test database.
    void TearDown() override
    {
        core::principal().desconecta();
        core::principal().vUsuario.clear();
        core::ExecutavelLocal().clear();
        qunsetenv("NVX_HOME");
        installSettings().clear();
        DbTest::TearDown();
    }
    db::ConnectionParams sqliteParams() const
    {
        // The path must match the one that SetUp copies the database to.
        db::ConnectionParams p;
        p.file = pasta + QStringLiteral("nvdados.db");
        return p;
    }
    // Creates an empty file, or empties one that exists. The folder must be there already, since
    // QFile does not create folders. A failed check returns from this function only, so the caller
    // carries on in a test already marked as failed.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The support user's first login: the name, then the new password typed twice; the
    // support user may work on every branch, so a second OK confirms the branch.
    static void scriptFirstLogin(nt::ScriptedUi& ui)
    {
        nt::roteiroPrimeiroLogin(ui, QStringLiteral("suporte"), QStringLiteral("segredo"));
    }
    // An update server of the profile set in the folder's nvx.ini (never reached: no
    // test here says yes to it).
    void servidorAtualizacao(const char* perfil)
    {
        // QSettings writes its changes out when it is destroyed at the end of this method, keeping
        // the other entries of the file. Call this before FormCreate, so that the start finds the
        // profile.
        QSettings ini(pasta + QStringLiteral("nvx.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ServidorAtualizacao/%1/Host1").arg(QLatin1String(perfil)), QStringLiteral("127.0.0.1:1"));
    }
    // Runs on the fixture's own connection, not on the program's, so it still works after
    // principal().desconecta().
    void exec(const QString& sql, const QVariantList& params = {}) { conn().exec(sql, params); }
    QString versao() { return conn().scalar(QStringLiteral("SELECT VERSAO FROM CTRVER WHERE CODIGO='NVX'")).toString(); }

    // Both paths end in a slash, because file names are appended to them directly.
    QString pasta;
    QString servidor;
};

TEST_P(Inicio, AFreshInstallationReachesTheMainWindow)
{
    nt::ScopedUi ui;
    // The answers are queued before the start because the login dialogs are modal: once FormShow
    // opens one, the test cannot act until it closes.
    scriptFirstLogin(ui);
    core::TFrmPrincipal w;
    ASSERT_TRUE(w.FormCreate());
    EXPECT_TRUE(core::principal().HDServidor);
    EXPECT_EQ(core::principal().ADODB->backend(), GetParam());
    ASSERT_TRUE(w.FormShow());
    EXPECT_EQ(core::principal().vUsuario, QStringLiteral("SUPORTE"));
    EXPECT_EQ(core::principal().vFilial, core::FilialInicial);
    EXPECT_EQ(w.painel(1)->text(), QStringLiteral("SUPORTE"));
    EXPECT_TRUE(w.painel(0)->text().startsWith(QStringLiteral("Versão 4.02.00  #")));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(versao(), core::VersaoPrograma);
    // The window's own commands: the routines still to come, and leaving.
    core::executaComando(QStringLiteral("RotinaNova"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Rotina a ser implementada")});
    // The window is shown first so that the check after the command means something, as a window
    // that was never shown is not visible either.
    w.show();
    core::executaComando(QStringLiteral("BtnSairClick"));
    EXPECT_FALSE(w.isVisible());
    const QString hash = conn().scalar(QStringLiteral("SELECT SENHA FROM US WHERE NOME='SUPORTE'")).toString();
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_FALSE(hash.contains(QStringLiteral("SEGREDO")));
}

TEST_P(Inicio, OnlyTheServerWorkstationChecksTheVersion)
{
    // One build below the lowest that may be upgraded, 4.01.63. The server workstation must refuse
    // to start, while the second start, with the server mark taken away, goes ahead and leaves the
    // old version number as it is.
    exec(QStringLiteral("UPDATE CTRVER SET VERSAO='4.01.62'"));
    {
        nt::ScopedUi ui;
        core::TFrmPrincipal w;
        EXPECT_FALSE(w.FormCreate());
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_EQ(ui.texts().first(), QStringLiteral("É necessário rodar o build 4.01.63\rantes de atualizar para esta versão!"));
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Migração para versão 4.02"));
        // Both starts share principal(), so the first connection has to go before the second
        // window is created. The inner block also ends the first window and its scripted answers.
        core::principal().desconecta();
    }
    exec(QStringLiteral("UPDATE CFG SET HDSERV=false"));
    nt::ScopedUi ui;
    core::TFrmPrincipal w;
    EXPECT_TRUE(w.FormCreate());
    EXPECT_FALSE(core::principal().HDServidor);
    EXPECT_EQ(versao(), QStringLiteral("4.01.62"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_P(Inicio, VersionCases)
{
    // Each row gives the version and build date stored before the start, whether FormCreate
    // succeeds, the version stored afterwards and whether DTATUAL is renewed.
    struct Case {
        const char* versao;
        QDate dtVersao;
        bool starts;
        const char* versaoDepois;
        bool dtAtualMuda;
    };
    const QDate antiga(2020, 1, 1);
    const Case cases[] = {
        {"4.02.00", core::DataBuild, true, "4.02.00", false},    // same build: re-run harmlessly, nothing recorded
        {"4.02.00", QDate(2021, 1, 1), true, "4.02.00", true},   // same version, older build: recorded
        {"4.01.63", QDate(2021, 1, 1), true, "4.02.00", true},   // upgraded
        {"4.03.00", QDate(2030, 1, 1), true, "4.03.00", false},  // newer database left alone
    };
    // Without a server for this profile the synchronisation offer would be left out, and the cases
    // that decline it would test nothing.
    servidorAtualizacao("Sistema");
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE CTRVER SET VERSAO=?, DTVERSAO=?, DTATUAL=?"), {QString::fromLatin1(c.versao), c.dtVersao, antiga});
        nt::ScopedUi ui;
        // DTATUAL starts at 2020-01-01 in each case. Where the start records a new version or
        // build it also renews that date, so no offer is due and no answer is queued. For the same
        // build, or for a newer database such as 4.03.00, the date stays old and the offer must be
        // answered.
        if (!c.dtAtualMuda)
            ui.answer(nvx::ui::No); // the weekly synchronisation offer, declined
        core::TFrmPrincipal w;
        EXPECT_EQ(w.FormCreate(), c.starts) << c.versao;
        EXPECT_EQ(versao(), QString::fromLatin1(c.versaoDepois)) << c.versao;
        const QDate dtAtual = db::Field::toDate(conn().scalar(QStringLiteral("SELECT DTATUAL FROM CTRVER")));
        EXPECT_EQ(dtAtual != antiga, c.dtAtualMuda) << c.versao;
        core::principal().desconecta();
    }
}

// The log lines of the start-up, caught while it runs.
struct LogInicio {
    // A Qt message handler is a plain function without an object, so the lines have to be kept in
    // static storage.
    static QStringList& linhas()
    {
        static QStringList l;
        return l;
    }
    static void grava(QtMsgType, const QMessageLogContext&, const QString& m) { linhas() << m; }
    QtMessageHandler antes;
    // Installing the handler returns the one before it, which the destructor puts back even when a
    // fatal check leaves the test early. The list is cleared because it still holds what an
    // earlier use caught.
    LogInicio() : antes(qInstallMessageHandler(&grava)) { linhas().clear(); }
    ~LogInicio() { qInstallMessageHandler(antes); }
};

// A new installation has no update server: the weekly version check, the
// instruction files, the support packages and the catalog packages are left out
// with one line each in the log, and nothing is asked.
TEST_P(Inicio, WithoutUpdateServersTheStartUpAsksNothing)
{
    // Old or missing dates make the periodic steps due. The skipped steps counted below are then
    // explained by the missing servers and not by a recent check.
    exec(QStringLiteral("UPDATE CTRVER SET DTATUAL=?"), {QDate::currentDate().addDays(-30)});
    exec(QStringLiteral("UPDATE BASE SET BDATUAL=NULL"));
    int catalogo = 0;
    core::ServicosInicio antes = core::servicosInicio();
    core::servicosInicio().AtualizacaoCatalogo = [&] { ++catalogo; };
    // Restores the services on any way out of the test. The replaced function refers to the local
    // counter, so it must not stay installed after the test returns. Being declared after the
    // counter, this object is destroyed before it.
    struct Volta {
        core::ServicosInicio s;
        ~Volta() { core::servicosInicio() = s; }
    } volta{antes};
    LogInicio log;
    {
        nt::ScopedUi ui;
        scriptFirstLogin(ui);
        core::TFrmPrincipal w;
        ASSERT_TRUE(w.FormCreate());
        ASSERT_TRUE(w.FormShow());
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        // The login and its first-password dialog alone.
        QStringList modais;
        for (const auto& m : ui.messages())
            if (m.kind == QLatin1String("modal"))
                modais << m.text;
        EXPECT_EQ(modais, (QStringList{QStringLiteral("FrmSenha"), QStringLiteral("FrmAltSen")}));
    }
    EXPECT_EQ(catalogo, 0);
    const QStringList puladas = log.linhas().filter(QStringLiteral("etapa não executada"));
    ASSERT_EQ(puladas.size(), 4) << log.linhas().join(QLatin1Char('|')).toStdString();
    for (const char* etapa : {"Verificação de versão", "Arquivos de instruções", "Pacotes de Schemas", "catálogo"})
        EXPECT_EQ(puladas.filter(QString::fromUtf8(etapa)).size(), 1) << etapa;
    core::principal().desconecta();

    // With the catalog's server set, the check is made (it opens the screen only
    // when a package is waiting).
    servidorAtualizacao("VP");
    exec(QStringLiteral("UPDATE US SET SENHA=NULL")); // a first login again
    nt::ScopedUi ui;
    scriptFirstLogin(ui);
    core::TFrmPrincipal w;
    ASSERT_TRUE(w.FormCreate());
    ASSERT_TRUE(w.FormShow());
    EXPECT_EQ(catalogo, 1);
}

// A server folder that lacks a file of its support folders, with no update server
// to fetch it from, ends the start-up with a message that names the file and the
// command that lays the folder out.
TEST_P(Inicio, AMissingSupportFileIsNamedWithTheCommandThatMakesIt)
{
    // The command names the program folder, while the message names the server folder as the place
    // where the file is missing. The two differ on PostgreSQL. cleanPath drops the closing slash
    // of both.
    const QString cmd = QStringLiteral("nvinstala banco --pasta ") + QDir::cleanPath(pasta)
        + (isPostgres() ? QStringLiteral(" --postgresql") : QString());
    // One marker at a time is removed and then put back at the end of the round, so exactly one
    // file is missing at each start. FormCreate still succeeds, because the check belongs to
    // FormShow.
    for (const char* marcador : {"Report/atualizado4.txt", "Schemas/atualizado40149.txt", "Boletos/Report/Boleto.fr3"}) {
        const QString arquivo = servidor + QString::fromLatin1(marcador);
        ASSERT_TRUE(QFile::remove(arquivo)) << marcador;
        nt::ScopedUi ui;
        scriptFirstLogin(ui);
        core::TFrmPrincipal w;
        ASSERT_TRUE(w.FormCreate()) << marcador;
        EXPECT_FALSE(w.FormShow()) << marcador;
        ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ui.texts().first(), QStringLiteral("Está faltando o arquivo ") + QString::fromLatin1(marcador)
                                          + QStringLiteral(" na pasta ") + QDir::cleanPath(servidor)
                                          + QStringLiteral(".\rPrepare a pasta do programa com o comando:\r") + cmd);
        core::principal().desconecta();
        exec(QStringLiteral("UPDATE US SET SENHA=NULL")); // the next start is a first login again
        touch(arquivo);
    }
}

TEST_P(Inicio, MigrationAddsWhatIsMissingAndCarriesItsDataOnce)
{
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, DESCRICAO) VALUES ('000001', 'Capa gasta')"));
    // The database is made to look older: a column is gone, and two codes in TAB_MP have no column
    // in ESTOQUE yet. After the migration ML must be a column there. The code with a blank in it
    // must not stop the start.
    exec(QStringLiteral("ALTER TABLE LIVROS DROP COLUMN CONSERVACAO"));
    exec(QStringLiteral("INSERT INTO TAB_MP (COD_MP, FILIAL) VALUES ('ML', '001')"));
    exec(QStringLiteral("INSERT INTO TAB_MP (COD_MP, FILIAL) VALUES ('X Y', '001')"));
    exec(QStringLiteral("UPDATE CTRVER SET VERSAO='4.01.63'"));
    // The second run proves that data is carried only once. Between the runs DESCRICAO becomes
    // 'Outra', so copying it again would overwrite 'Capa gasta' in CONSERVACAO. The same two runs
    // must leave one B2DIR row in TRANSP, not two.
    for (int run = 0; run < 2; ++run) {
        nt::ScopedUi ui;
        core::TFrmPrincipal w;
        ASSERT_TRUE(w.FormCreate());
        core::principal().desconecta();
        if (run == 0)
            exec(QStringLiteral("UPDATE LIVROS SET DESCRICAO='Outra', CONSERVACAO='Capa gasta'"));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CONSERVACAO FROM LIVROS")).toString(), QStringLiteral("Capa gasta"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM TRANSP WHERE CODIGO='B2DIR'")).toInt(), 1);
    EXPECT_TRUE(conn().columnNames(QStringLiteral("ESTOQUE")).contains(QStringLiteral("ML")));
    EXPECT_EQ(versao(), core::VersaoPrograma);
}

TEST_P(Inicio, AMissingVersionTableStopsBeforeTouchingTheSchema)
{
    exec(QStringLiteral("DROP TABLE CTRVER"));
    nt::ScopedUi ui;
    core::TFrmPrincipal w;
    EXPECT_FALSE(w.FormCreate());
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_EQ(ui.texts().first(), QStringLiteral("Versão anterior a 3.07. É necessário rodar o(s) executáve(l)(is) de todas as "
                                                 "versões posteriores a versão da base."));
    // If the schema had been updated before the version check, the dropped table would be expected
    // back. Its absence shows that the start stopped first.
    EXPECT_FALSE(conn().tableExists(QStringLiteral("CTRVER")));
}

TEST_P(Inicio, AnUnconfiguredWorkstationRowIsCompletedNotDuplicated)
{
    // A cash desk number of blanks alone counts as not configured. The start warns the user but
    // goes on, and fills in this row instead of adding a second.
    exec(QStringLiteral("UPDATE CFG SET NCAIXA='  '"));
    nt::ScopedUi ui;
    scriptFirstLogin(ui);
    core::TFrmPrincipal w;
    ASSERT_TRUE(w.FormCreate());
    ASSERT_TRUE(w.FormShow());
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_EQ(ui.texts().first(),
              QStringLiteral("Configurações locais não encontradas.\rPreencha as informações presentes na aba Tela Principale "
                             "Configuração em Utilitários/Parâmetros\rantes de utilizar o sistema"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM CFG")).toInt(), 1);
    // The completed row has lost the server mark.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM CFG WHERE HDSERV=true")).toInt(), 0);
}

TEST_P(Inicio, ACancelledLoginEndsTheProgram)
{
    nt::ScopedUi ui;
    // The handler presses Cancel in the dialog that FormShow opens, so the login ends without a
    // user and FormShow returns false.
    ui.onModal([](QDialog& d) {
        nt::click(d, QStringLiteral("BtCancela"));
        return -1;
    });
    core::TFrmPrincipal w;
    ASSERT_TRUE(w.FormCreate());
    EXPECT_FALSE(w.FormShow());
    EXPECT_FALSE(core::principal().bSenha);
}

// A daily export form that records what the start-up asked of it.
struct ExportacaoGravada : core::ExportacaoDiaria {
    // The list belongs to the test and must outlive this object, which the program owns and
    // destroys. The flag is the result that Cria reports; when it is false, Motivo supplies the
    // text for the user.
    QStringList* log;
    bool gera;
    explicit ExportacaoGravada(QStringList* l, bool g = true) : log(l), gera(g) {}
    void Config(const QDate& fim) override { *log << QStringLiteral("Config ") + fim.toString(Qt::ISODate); }
    // The end of the period comes first and its start second, and the log keeps that order.
    bool Cria(const QDate& fim, const QDate& inicio) override
    {
        *log << QStringLiteral("Cria ") + fim.toString(Qt::ISODate) + QLatin1Char(' ') + inicio.toString(Qt::ISODate);
        return gera;
    }
    QString Motivo() const override { return gera ? QString() : QStringLiteral("Arquivo não gerado."); }
    bool TemVendas() override { return true; }
    bool Compactar() override { *log << QStringLiteral("Compactar"); return true; }
    bool Envia() override { *log << QStringLiteral("Envia"); return true; }
    // A date that no sale in the test has, so "GravarDt 2000-01-01" in the log proves that the
    // stored date comes from here and was not worked out elsewhere.
    QDate DtFim() const override { return QDate(2000, 1, 1); }
    void GravarDt(const QDate& d) override { *log << QStringLiteral("GravarDt ") + d.toString(Qt::ISODate); }
};

TEST_P(Inicio, DailyExportsRunOverTheDaysWithSalesOnlyWhenSwitchedOn)
{
    const QDate hoje = QDate::currentDate();
    int nped = 1;
    // Offsets in days from today. For the first export, last made 10 days ago, -12 is too old, -5
    // is written off, -2 has an operation that does not count and 0 is today, which leaves -8 to
    // -3. The second, last made 6 days ago, also counts the written-off sale and so covers -5 to
    // -3.
    for (auto [dias, op, bx] : std::initializer_list<std::tuple<int, const char*, const char*>>{
             {-12, "2", nullptr}, {-8, "I", nullptr}, {-5, "2", "0"}, {-3, "L", nullptr}, {-2, "9", nullptr}, {0, "2", nullptr}})
        exec(QStringLiteral("INSERT INTO CTR (NPED, DTPED, OP, BX) VALUES (?, ?, ?, ?)"),
             {nped++, hoje.addDays(dias), QString::fromLatin1(op), bx ? QVariant(QString::fromLatin1(bx)) : QVariant()});
    QStringList yandeh, esphera, avisos;
    core::ServicosInicio antes = core::servicosInicio();
    core::servicosInicio().CriaYandeh = [&] { return std::unique_ptr<core::ExportacaoDiaria>(new ExportacaoGravada(&yandeh)); };
    core::servicosInicio().CriaEsphera = [&] { return std::unique_ptr<core::ExportacaoDiaria>(new ExportacaoGravada(&esphera)); };
    struct Volta {
        core::ServicosInicio s;
        ~Volta() { core::servicosInicio() = s; }
    } volta{antes};

    // With a password already stored the login asks for no new one, so the same script serves each
    // of the starts below.
    exec(QStringLiteral("UPDATE US SET SENHA=?"), {core::GeraHashSenha(QStringLiteral("segredo"))});
    // One start of the program, logged in; the messages it showed.
    auto inicia = [] {
        nt::ScopedUi ui;
        ui.onModal([](QDialog& d) {
            nt::setText(d, QStringLiteral("EdtUsuario"), QStringLiteral("suporte"));
            nt::setText(d, QStringLiteral("EdtSenha"), QStringLiteral("segredo"));
            // The first OK checks the name and password. If the dialog is still open it is waiting
            // for the branch to be confirmed, which takes a second OK.
            nt::click(d, QStringLiteral("BtOk"));
            if (d.isVisible())
                nt::click(d, QStringLiteral("BtOk"));
            return -1;
        });
        core::TFrmPrincipal w;
        EXPECT_TRUE(w.FormCreate());
        EXPECT_TRUE(w.FormShow());
        core::principal().desconecta();
        return ui.texts();
    };
    // The run with the exports switched off comes first and must leave both lists empty, so what
    // they hold after the loop comes from the second run alone.
    for (bool ligado : {false, true}) {
        exec(QStringLiteral("UPDATE CFG SET SUPERPREMIUM=?, DTSPREMIUM=?, ESPHERA=?, DTESPHERA=?"),
             {ligado, hoje.addDays(-10), ligado, hoje.addDays(-6)});
        avisos = inicia();
        if (!ligado) {
            EXPECT_TRUE(yandeh.isEmpty());
            EXPECT_TRUE(esphera.isEmpty());
        }
    }
    auto dia = [&](int n) { return hoje.addDays(n).toString(Qt::ISODate); };
    // Sales strictly between the last export and today, not written off as '0'.
    EXPECT_EQ(yandeh, (QStringList{"Config " + dia(-3), "Cria " + dia(-3) + " " + dia(-8), "Compactar", "Envia",
                                   "GravarDt 2000-01-01"}));
    // The sales file counts every sale of the period and is neither packed nor sent.
    EXPECT_EQ(esphera, (QStringList{"Config " + dia(-3), "Cria " + dia(-3) + " " + dia(-5), "GravarDt 2000-01-01"}));
    EXPECT_FALSE(avisos.contains(QStringLiteral("Arquivo não gerado.")));

    // A file that is not written is said plainly, and its date stays for the next start.
    yandeh.clear();
    // The recorder only logs GravarDt, so the database still has the last export 10 days back and
    // this start asks for the same period. After Cria fails, nothing may be packed, sent or dated.
    core::servicosInicio().CriaYandeh = [&] {
        return std::unique_ptr<core::ExportacaoDiaria>(new ExportacaoGravada(&yandeh, false));
    };
    EXPECT_TRUE(inicia().contains(QStringLiteral("Arquivo não gerado.")));
    EXPECT_EQ(yandeh, (QStringList{"Config " + dia(-3), "Cria " + dia(-3) + " " + dia(-8)}));
}

// GoogleTest runs TEST_P bodies only through an instantiation, which supplies the engine that
// GetParam returns.
NVX_INSTANTIATE_DB_TEST(Inicio);

} // namespace

// ---------------------------------------------------------------- server clock

#include "core/sistema/tdatahoraservidor.h"

namespace {

class Relogio : public nt::DbTest {};

TEST_P(Relogio, ReadsTheServerAndFallsBackToTheWorkstation)
{
    core::TDataHoraServidor relogio(conn());
    // The margin of five seconds allows for a server time cut to whole seconds, which could
    // otherwise fall just before the moment the test began.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime lido = relogio.pegaDataHora();
    EXPECT_GE(lido, antes);
    EXPECT_LE(lido, QDateTime::currentDateTime().addSecs(5));
    EXPECT_EQ(relogio.pegaData(), lido.date());
    EXPECT_TRUE(relogio.pegaHora().isValid());
    // A broken connection answers the workstation's clock, without raising.
    conn().close();
    // The clock was built on the connection just closed, so these calls can no longer ask the
    // server. The time may differ by up to two seconds either way, as the two clock readings are
    // not taken at the same instant.
    EXPECT_EQ(relogio.pegaData(), QDate::currentDate());
    EXPECT_LE(qAbs(relogio.pegaHora().secsTo(QTime::currentTime())), 2);
}

NVX_INSTANTIATE_DB_TEST(Relogio);

} // namespace
