// The synchronisation with the update server against a local FTP stand-in, with
// files signed by a key made in the test; the self-update of the executable.
#include "core/principal/atualizaexecutavel.h"
#include "core/principal/comandosgerais.h"
#include "core/principal/servicos.h"
#include "core/principal/tfrmbackup.h"
#include "core/principal/tfrmctrversao.h"
#include "core/principal/tfrmhistver.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/ftp/tfrmftp.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using namespace nvx;
using namespace nvx::core;
using nvx::testing::gravaArquivo;
using nvx::testing::leArquivo;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;

namespace {

// Given both to the local server and to the profile settings, so that the client's login matches.
const QString kSenha = QStringLiteral("Ftp#Senha-9");
// The message texts are compared whole, including the "\r" that breaks their lines.
const QString kAtual = u8("Você já está utilizando a versão atual!");
const QString kFalhaVersao = u8("Não foi possivel fazer atualização da versão.\rEntre em contato com a Norvane.");
const QString kFalhaSql = u8("Não foi possivel fazer atualização das instruções.\rEntre em contato com a Norvane.");
const QString kAtualizado = u8("O sistema foi atualizado e será fechado\rEntre novamente para utilizar.");

struct Entrada {
    const char* nome;
    QByteArray dados;
};

// A zip with the entries as given, names unchecked (hostile names included).
void criaZip(const QString& caminho, const std::vector<Entrada>& entradas)
{
    // ZIP_TRUNCATE lets a test rebuild an archive at a path already used, which is how a package
    // is altered after it was signed.
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    ASSERT_NE(z, nullptr);
    for (const Entrada& e : entradas)
        zip_file_add(z, e.nome, zip_source_buffer(z, e.dados.constData(), zip_uint64_t(e.dados.size()), 0), 0);
    // The entry data is read only here: the sources were added with a final 0, which leaves the
    // buffers to the caller, so `entradas` must stay alive up to this call.
    ASSERT_EQ(zip_close(z), 0);
}

// A shop with its own database, program folder and server folder, facing an update server on this
// machine. Tests publish signed files into the FTP root, run a synchronisation, and then look at
// the server folder, the database and the messages shown. The instruction files write to the table
// marca, which shows what ran and in which order.
class AtualizacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(chaves_.path());
        chave_ = chaves_.path() + QStringLiteral("/publicacao.key");
        // GeraChaves leaves the private key in the file, used for signing, and returns the public
        // key for the settings.
        const QString publica = GeraChaves(chave_);
        ASSERT_FALSE(publica.isEmpty());
        // A second trusted key, as when the publisher changes keys: either verifies.
        installSettings().set(QStringLiteral("Atualizacao/ChavePublica"), QString(GeraChaves(chaves_.path() + QStringLiteral("/velha.key")) + QStringLiteral(", ") + publica));
        // Only slot 1 is filled, and without its host, which servidor() adds once the port is
        // known. The folder is the profile's name in lower case, matching the two folders made
        // below.
        for (const char* perfil : {"Sistema", "Historico"}) {
            const QString base = QStringLiteral("ServidorAtualizacao/") + QString::fromLatin1(perfil) + QLatin1Char('/');
            installSettings().set(base + QStringLiteral("Usuario1"), QStringLiteral("loja"));
            installSettings().set(base + QStringLiteral("Senha1"), kSenha);
            installSettings().set(base + QStringLiteral("Pasta1"), QString::fromLatin1(perfil).toLower());
        }
        QDir(raiz_.path()).mkpath(QStringLiteral("sistema"));
        QDir(raiz_.path()).mkpath(QStringLiteral("historico"));
        Principal& p = principal();
        // Saved by position; TearDown reads the same three positions back.
        antes_ = {p.Dirdados, p.DirBase, p.vSfw};
        // The program folder and the server folder are different directories here; the two paths
        // end in a slash.
        p.Dirdados = programa_.path() + QLatin1Char('/');
        p.DirBase = servidor_.path() + QLatin1Char('/');
        p.vSfw = QStringLiteral("nvx");
        p.vTrue = conn().dialect().vTrue();
        // The default factory answers null, so the real FTP client is put in for these tests.
        servicosInicio().CriaFtp = [] { return std::unique_ptr<ConexaoFtp>(new exchange::TFrmFtp); };

        // The starting point the tests count from: instruction files applied up to 120, and
        // version 4.02.00 of 5 April 2022.
        exec(QStringLiteral("insert into base (codigo, arqsql) values ('77', 120)"));
        exec(QStringLiteral("insert into ctrver (codigo, versao, dtversao, dtatual) values ('NVX', '4.02.00', ?, ?)"),
             {QDate(2022, 4, 5), QDate(2020, 1, 1)});
        exec(QStringLiteral("insert into cfg (nrohd, filial, ver_hist) values ('1', '001', ?)"), {false});
        // Filled by the published instruction files: n is the file's number and ordem its place in
        // the run.
        exec(QStringLiteral("create table marca (n integer, ordem integer)"));
    }
    void TearDown() override
    {
        servicosInicio().CriaFtp = [] { return std::unique_ptr<ConexaoFtp>(); };
        // A test that stops early may leave its hook installed, and the hook refers to that test's
        // local variables.
        AposVerificacao({});
        Principal& p = principal();
        p.Dirdados = antes_[0];
        p.DirBase = antes_[1];
        p.vSfw = antes_[2];
        installSettings().clear();
        SistemaTest::TearDown();
    }

    // Separate from SetUp because some tests need no server. The host setting is written after the
    // start, since the port is asked from the running server.
    void servidor()
    {
        ASSERT_TRUE(s_.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenha,
                               QStringLiteral("127.0.0.1"), QStringLiteral("none"), ServidorLocal::certificados()}))
            << s_.erros().toStdString();
        const QString host = QStringLiteral("127.0.0.1:") + QString::number(s_.porta());
        installSettings().set(QStringLiteral("ServidorAtualizacao/Sistema/Host1"), host);
        installSettings().set(QStringLiteral("ServidorAtualizacao/Historico/Host1"), host);
    }
    // Publishes a file on the server, signed with the test's key (or `chave`).
    QString publica(const QString& nome, const QByteArray& dados, const char* pasta = "sistema", QString chave = {})
    {
        // Non-fatal checks are used because gtest's ASSERT macros need a function that returns
        // void.
        const QString caminho = raiz_.path() + QLatin1Char('/') + QString::fromLatin1(pasta) + QLatin1Char('/') + nome;
        EXPECT_TRUE(gravaArquivo(caminho, dados));
        EXPECT_TRUE(AssinaArquivo(chave.isEmpty() ? chave_ : chave, caminho));
        return caminho;
    }
    // Fixed columns of 10, 8 and 8 characters followed by the backup mark: "NVX", "4.02.00" and
    // "05/04/22" give the name padded with seven blanks, the version with one, and the date with
    // none. A missing date still takes its eight blanks.
    static QByteArray linha(const char* chave, const char* valor, const char* data = "", const char* bkp = "")
    {
        return QString::asprintf("%-10s%-8s%-8s%s\r\n", chave, valor, data, bkp).toLatin1();
    }
    // An instruction file that records its number and the position it ran in.
    void publicaSql(int n, const QByteArray& extra = {})
    {
        // The count is taken before the row goes in, so the first file to run records 0, the next
        // 1, and so on. `extra` adds further statements, one to a line.
        publica(QStringLiteral("SQL") + QString::number(n),
                "insert into marca (n, ordem) select " + QByteArray::number(n) + ", count(*) from marca\n" + extra);
    }
    int arqSql() { return conta(QStringLiteral("select arqsql from base")); }
    QList<int> marcas()
    {
        QList<int> r;
        db::Query q(&conn());
        // Ordered by position and not by number, so a wrong order of execution shows in the list.
        q.setSql(QStringLiteral("select n from marca order by ordem"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << q[QStringLiteral("n")].asInteger();
        return r;
    }
    // Points into the folder used as DirBase, where downloads land; raiz_ is the FTP root and the
    // two must not be confused.
    QString baixados(const QString& nome) { return servidor_.path() + QLatin1Char('/') + nome; }
    // The version package: a new executable with its own signature beside it.
    void publicaPacote(const QByteArray& exe, bool assinaExe = true)
    {
        // The executable is written beside the keys only to have it signed; the file then goes
        // into the zip under the same name.
        const QString tmp = chaves_.path() + QStringLiteral("/nvx");
        ASSERT_TRUE(gravaArquivo(tmp, exe));
        ASSERT_TRUE(AssinaArquivo(chave_, tmp));
        std::vector<Entrada> e{{"nvx", exe}};
        // The package carries two signatures: this one, inside, for the executable, and another
        // next to the zip for the archive itself. Leaving this one out gives a package that
        // verifies while its executable does not.
        if (assinaExe)
            e.push_back({"nvx.sig", leArquivo(tmp + QStringLiteral(".sig"))});
        criaZip(raiz_.path() + QStringLiteral("/sistema/nvx401.zip"), e);
        ASSERT_TRUE(AssinaArquivo(chave_, raiz_.path() + QStringLiteral("/sistema/nvx401.zip")));
    }

    // In order: the keys, the FTP root, the program folder and the server folder. Being temporary
    // directories, they are removed with the fixture.
    QTemporaryDir chaves_, raiz_, programa_, servidor_;
    QString chave_;
    ServidorLocal s_;
    QStringList antes_;
};

TEST_P(AtualizacaoTest, InstructionFilesRunInOrderOnceEachUpToTheVersionFile)
{
    servidor();
    // The version and date equal the installed ones, so no package is called for and only the
    // instruction files differ: 120 is recorded and 123 is asked for.
    publica(QStringLiteral("CTRVERSAO"), linha("ARQSQL", "123") + linha("NVX", "4.02.00", "05/04/22"));
    // SQL124 is published as well, beyond the number in the version file, to show that the file's
    // number is the limit and not what the server holds.
    for (int n : {121, 122, 123, 124})
        publicaSql(n);
    ScopedUi ui;
    TFrmCtrVersao f;
    EXPECT_TRUE(f.SincronizaVersao(QStringLiteral("Menu")));
    EXPECT_EQ(ui.texts(), QStringList{kAtual});
    // The list proves both the order and the single run, since a repeated file would appear twice.
    EXPECT_EQ(marcas(), (QList<int>{121, 122, 123}));
    EXPECT_EQ(arqSql(), 123);
    EXPECT_EQ(db::Field::toDate(scalar(QStringLiteral("select dtatual from ctrver"))), QDate::currentDate());
    // Nothing downloaded is left in the server folder after a successful run.
    EXPECT_TRUE(QDir(servidor_.path()).entryList(QDir::Files).isEmpty()) << QDir(servidor_.path()).entryList(QDir::Files).join(' ').toStdString();
}

// A missing, altered, foreign-signed or unsigned SQL122 is never run; one whose
// third statement fails leaves nothing of it. Each stops after SQL121.
TEST_P(AtualizacaoTest, ABrokenInstructionFileIsNeverRunNorHalfApplied)
{
    servidor();
    // A well-formed key that is not among the trusted ones, so a file signed with it has a correct
    // signature from the wrong signer.
    const QString outra = chaves_.path() + QStringLiteral("/outra.key");
    ASSERT_FALSE(GeraChaves(outra).isEmpty());
    const QString sql122 = raiz_.path() + QStringLiteral("/sistema/SQL122");
    // In the first four cases the file does not pass its check and nothing of it stays on disk. In
    // the last it is properly signed and fails while running, so the downloaded copy remains. The
    // "alterado" case changes the bytes and keeps the earlier signature.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        bool ficaBaixado;
    } casos[] = {
        {"ausente", [&] { QFile::remove(sql122); }, false},
        {"alterado", [&] { ASSERT_TRUE(gravaArquivo(sql122, leArquivo(sql122).replace("122", "922"))); }, false},
        {"outra chave", [&] { publica(QStringLiteral("SQL122"), "insert into marca (n, ordem) values (122, 9)", "sistema", outra); }, false},
        {"sem assinatura", [&] { QFile::remove(sql122 + QStringLiteral(".sig")); }, false},
        {"terceira linha falha",
         [&] { publicaSql(122, "insert into marca (n, ordem) values (122, 8)\ninsert into naoexiste values (1)\n"); }, true},
    };
    // The records go back to 120 and the three good files are published again, because the
    // previous case spoiled SQL122; only then does prepara spoil it anew.
    for (const auto& c : casos) {
        exec(QStringLiteral("update base set arqsql=120"));
        exec(QStringLiteral("delete from marca"));
        for (int n : {121, 122, 123})
            publicaSql(n);
        c.prepara();
        ScopedUi ui;
        TFrmCtrVersao f;
        EXPECT_FALSE(f.SincronizaSQL(123)) << c.caso;
        EXPECT_EQ(arqSql(), 121) << c.caso;
        // In the last case two rows of SQL122 had been inserted before its third statement failed,
        // so their absence shows that the file is applied as a unit. SQL123 is good but is not
        // reached.
        EXPECT_EQ(marcas(), QList<int>{121}) << c.caso;
        EXPECT_EQ(QFile::exists(baixados(QStringLiteral("SQL122"))), c.ficaBaixado) << c.caso;
        EXPECT_FALSE(QFile::exists(baixados(QStringLiteral("SQL122.sig")))) << c.caso;
        // The case that keeps its download would otherwise leave the file for the next one.
        QFile::remove(baixados(QStringLiteral("SQL122")));
    }
}

// A version file that cannot be trusted or read stops the synchronisation with its
// message, and nothing of it is applied.
TEST_P(AtualizacaoTest, AVersionFileWithoutItsLinesFailsWithItsMessage)
{
    servidor();
    publicaSql(121);
    // The files are correctly signed, so it is their content that is refused. The bad date
    // "5/4/2022" also fills the eight characters of its column, so its length alone does not give
    // it away.
    const struct {
        const char* caso;
        QByteArray conteudo;
    } casos[] = {
        {"sem ARQSQL", linha("NVX", "4.02.00", "05/04/22")},
        {"sem sistema", linha("ARQSQL", "121") + linha("OUTRO", "4.03.00", "05/04/22")},
        {"numero ruim", linha("ARQSQL", "12x") + linha("NVX", "4.02.00", "05/04/22")},
        {"data ruim", linha("ARQSQL", "121") + linha("NVX", "4.02.00", "5/4/2022")},
    };
    for (const auto& c : casos) {
        publica(QStringLiteral("CTRVERSAO"), c.conteudo);
        ScopedUi ui;
        TFrmCtrVersao f;
        EXPECT_FALSE(f.SincronizaVersao(QStringLiteral("Menu"))) << c.caso;
        EXPECT_EQ(ui.texts(), QStringList{kFalhaVersao}) << c.caso;
        // SQL121 is waiting on the server, so an unchanged 120 shows that the version file is
        // judged before an instruction file runs.
        EXPECT_EQ(arqSql(), 120) << c.caso;
        EXPECT_FALSE(QFile::exists(baixados(QStringLiteral("CTRVERSAO")))) << c.caso;
    }
    // Without the trusted key nothing downloaded is taken.
    publica(QStringLiteral("CTRVERSAO"), linha("ARQSQL", "121") + linha("NVX", "4.02.00", "05/04/22"));
    installSettings().set(QStringLiteral("Atualizacao/ChavePublica"), QString());
    ScopedUi ui;
    TFrmCtrVersao f;
    EXPECT_FALSE(f.SincronizaVersao(QStringLiteral("Menu")));
    EXPECT_EQ(ui.texts(), QStringList{kFalhaVersao});
    EXPECT_EQ(arqSql(), 120);
}

// The same version with a later date installs the package again, after the backup
// it asks for: the new master with its signature, the old one kept as "nvx.old",
// and the notes of the version.
TEST_P(AtualizacaoTest, ASameVersionWithALaterDateInstallsThePackage)
{
    servidor();
    // An installed master to be replaced, with contents that can be told from the new ones.
    ASSERT_TRUE(gravaArquivo(baixados(QStringLiteral("nvx")), "antigo"));
    // The number 120 is the one already recorded, so no instruction file is needed. The version is
    // the installed one, and the date is one day after the 5 April in the database, which alone
    // triggers the installation; "BKP" asks for the backup.
    publica(QStringLiteral("CTRVERSAO"), linha("ARQSQL", "120") + linha("NVX", "4.02.00", "06/04/22", "BKP"));
    publicaPacote("novo");
    // A notes line has the system name padded to 11 characters, then version and date with nothing
    // between them.
    publica(QStringLiteral("HISTVERSAO"), "GESTAO     4.02.00" + QByteArray("06/04/22\r\n") + "FIM\r\n", "historico");
    // The notes file is named after the version without its dots: 4.02.00 becomes 40200.
    publica(QStringLiteral("GESTAO40200.TXT"), "Notas da 4.02.00", "historico");
    ScopedUi ui;
    TFrmCtrVersao f;
    // False does not mean failure here: the update succeeded and the running program has to close,
    // as the message says.
    EXPECT_FALSE(f.SincronizaVersao(QStringLiteral("Menu")));
    EXPECT_EQ(ui.texts(), QStringList{kAtualizado});
    EXPECT_EQ(leArquivo(baixados(QStringLiteral("nvx"))), QByteArray("novo"));
    EXPECT_EQ(leArquivo(baixados(QStringLiteral("nvx.old"))), QByteArray("antigo"));
    EXPECT_TRUE(VerificaAssinatura(baixados(QStringLiteral("nvx"))));
    // The version asked for a backup first: the configured database, whole.
    const QString backup = baixados(isPostgres() ? QStringLiteral("nvdados.bak") : QStringLiteral("nvdados_bkp.db"));
    EXPECT_GT(QFileInfo(backup).size(), 0);
    // SetUp stored false, so the update itself turned on the showing of the notes.
    EXPECT_TRUE(db::Field::toBool(scalar(QStringLiteral("select ver_hist from cfg"))));
    EXPECT_EQ(scalar(QStringLiteral("select historico from histver where versao='4.02.00'")).toString(),
              QStringLiteral("Notas da 4.02.00"));
}

// Every file is used as verified, on bytes read once: the version file, an
// instruction file, the version package and the notes swapped on disk right after
// their checks are never the ones read, run or unpacked.
TEST_P(AtualizacaoTest, FilesSwappedAfterTheirCheckAreUsedAsVerified)
{
    servidor();
    ASSERT_TRUE(gravaArquivo(baixados(QStringLiteral("nvx")), "antigo"));
    publica(QStringLiteral("CTRVERSAO"), linha("ARQSQL", "121") + linha("NVX", "4.02.00", "06/04/22"));
    publicaSql(121);
    // This installs too, because the version file carries a later date, so one run passes through
    // the five kinds of file.
    publicaPacote("novo");
    publica(QStringLiteral("HISTVERSAO"), "GESTAO     4.02.00" + QByteArray("06/04/22\r\n") + "FIM\r\n", "historico");
    publica(QStringLiteral("GESTAO40200.TXT"), "Notas da 4.02.00", "historico");
    const QString hostil = chaves_.path() + QStringLiteral("/hostil.zip");
    // Would replace the executable and also write outside the folder if it were unpacked.
    criaZip(hostil, {{"nvx", "hostil"}, {"../fora.txt", "x"}});
    // Replacements whose use would leave a visible trace: another instruction number, an emptied
    // base table, a different executable or other notes.
    const std::map<QString, QByteArray> outros{
        {QStringLiteral("CTRVERSAO"), linha("ARQSQL", "999") + linha("NVX", "9.99.00", "01/01/23")},
        {QStringLiteral("SQL121"), "delete from base"},
        {QStringLiteral("nvx401.zip"), leArquivo(hostil)},
        {QStringLiteral("HISTVERSAO"), "GESTAO     9.99.00" + QByteArray("01/01/23\r\n") + "FIM\r\n"},
        {QStringLiteral("GESTAO40200.TXT"), "Notas trocadas"},
    };
    QStringList trocados;
    // The hook receives the path of a file that has just been checked, and overwrites it on disk
    // before the program goes on. Files without a replacement, such as signatures, pass untouched.
    AposVerificacao([&](const QString& arquivo) {
        const auto o = outros.find(QFileInfo(arquivo).fileName());
        if (o == outros.end())
            return;
        trocados << o->first;
        ASSERT_TRUE(gravaArquivo(arquivo, o->second));
    });
    ScopedUi ui;
    {
        // The form lives in its own block, so it is gone before the hook is removed.
        TFrmCtrVersao f;
        EXPECT_FALSE(f.SincronizaVersao(QStringLiteral("Menu")));
    }
    AposVerificacao({});
    trocados.sort();
    // Confirms that the swaps really took place; without it the test would pass even if the hook
    // were not called. The list is sorted because the order of the checks is not at issue, and
    // capitals sort before lower case.
    EXPECT_EQ(trocados, (QStringList{QStringLiteral("CTRVERSAO"), QStringLiteral("GESTAO40200.TXT"), QStringLiteral("HISTVERSAO"),
                                     QStringLiteral("SQL121"), QStringLiteral("nvx401.zip")}));
    EXPECT_EQ(ui.texts(), QStringList{kAtualizado});
    EXPECT_EQ(marcas(), QList<int>{121});
    // The number comes from the verified version file and not from the 999 written over it; the
    // row still being there shows that the replaced SQL121 did not run.
    EXPECT_EQ(arqSql(), 121);
    EXPECT_EQ(leArquivo(baixados(QStringLiteral("nvx"))), QByteArray("novo"));
    EXPECT_FALSE(QFile::exists(servidor_.path() + QStringLiteral("/../fora.txt")));
    EXPECT_EQ(scalar(QStringLiteral("select historico from histver where versao='4.02.00'")).toString(),
              QStringLiteral("Notas da 4.02.00"));
}

// A package that is hostile, altered or carries an unsigned executable leaves the
// server folder's executable as it was and writes nothing outside the folder.
TEST_P(AtualizacaoTest, APackageThatFailsLeavesTheMasterAsItWas)
{
    servidor();
    // 4.03.00 is above the installed version, so the package is wanted, and with 120 no
    // instruction file comes before it.
    publica(QStringLiteral("CTRVERSAO"), linha("ARQSQL", "120") + linha("NVX", "4.03.00", "01/01/23"));
    const QString zip = raiz_.path() + QStringLiteral("/sistema/nvx401.zip");
    // The place where the "../fora.txt" entry would land, one level above the server folder.
    const QString fora = servidor_.path() + QStringLiteral("/../fora.txt");
    // The first two archives are validly signed, so their entry names alone must have them
    // refused, including the good "nvx" entry that comes first. The third is signed but holds an
    // executable without its signature, and the last is rebuilt after signing.
    const struct {
        const char* caso;
        std::function<void()> prepara;
    } casos[] = {
        {"../", [&] { criaZip(zip, {{"nvx", "novo"}, {"../fora.txt", "x"}}); AssinaArquivo(chave_, zip); }},
        {"absoluta", [&] { criaZip(zip, {{"nvx", "novo"}, {"/tmp/nvx-fora.txt", "x"}}); AssinaArquivo(chave_, zip); }},
        {"executável sem assinatura", [&] { publicaPacote("novo", false); }},
        {"pacote alterado", [&] { publicaPacote("novo"); criaZip(zip, {{"nvx", "outro"}}); }},
    };
    for (const auto& c : casos) {
        // Written again for each case, so that one case cannot hide damage done by another.
        ASSERT_TRUE(gravaArquivo(baixados(QStringLiteral("nvx")), "antigo"));
        c.prepara();
        ScopedUi ui;
        TFrmCtrVersao f;
        EXPECT_FALSE(f.SincronizaVersao(QStringLiteral("Menu"))) << c.caso;
        EXPECT_EQ(ui.texts(), QStringList{kFalhaVersao}) << c.caso;
        EXPECT_EQ(leArquivo(baixados(QStringLiteral("nvx"))), QByteArray("antigo")) << c.caso;
        EXPECT_FALSE(QFile::exists(fora)) << c.caso;
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/nvx-fora.txt"))) << c.caso;
    }
}

TEST_P(AtualizacaoTest, OnlyNotesNewerThanTheLastRecordedAreDownloaded)
{
    servidor();
    // The last recorded notes are those of 4.01.63.
    exec(QStringLiteral("insert into histver (sfw, versao, dtversao, historico) values ('nvx', '4.01.63', ?, 'antigas')"),
         {QDate(2021, 1, 1)});
    // The list mixes lines of another system, an older version, the recorded version with a later
    // date than its row, and one newer version. Only the last is to be fetched, so the later date
    // on 4.01.63 does not bring its notes in again.
    publica(QStringLiteral("HISTVERSAO"), "OUTRO      4.09.00" + QByteArray("01/01/22\r\n")
                                              + "GESTAO     4.01.62" + "01/01/21\r\n"
                                              + "GESTAO     4.01.63" + "01/02/21\r\n"
                                              + "GESTAO     4.02.00" + "05/04/22\r\n"
                                              + "OUTRO      1.00.00" + "01/01/20\r\n",
            "historico");
    // Only the new version's notes are on the server: asking for another fails the run.
    publica(QStringLiteral("GESTAO40200.TXT"), "Novidades", "historico");
    ScopedUi ui;
    TFrmCtrVersao f;
    EXPECT_TRUE(f.SincronizaHistoricoVersao(QStringLiteral("4.02.00")));
    // The earlier row plus the new one: nothing was duplicated or replaced.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from histver")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select historico from histver where versao='4.02.00'")).toString(),
              QStringLiteral("Novidades"));
    EXPECT_EQ(db::Field::toDate(scalar(QStringLiteral("select dtversao from histver where versao='4.02.00'"))),
              QDate(2022, 4, 5));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// The history screen: every version, or the newest alone with the box that stops it
// from showing at the next start.
TEST_P(AtualizacaoTest, TheHistoryShowsAllNotesOrTheNewVersionAlone)
{
    for (const char* v : {"4.01.63", "4.02.00"})
        exec(QStringLiteral("insert into histver (sfw, versao, dtversao, historico) values ('nvx', ?, ?, ?)"),
             {QString::fromLatin1(v), QDate(2022, 1, 1), QString(QStringLiteral("Notas ") + QString::fromLatin1(v))});
    // The test opens these two datasets itself, since no login has done it.
    DM->CTRVER.setSql(QStringLiteral("select * from ctrver"));
    DM->CTRVER.open();
    DM->CFG.setSql(QStringLiteral("select * from cfg"));
    DM->CFG.open();
    {
        TFrmHistVer todos;
        // The form is prepared without being shown, so the checks use isHidden, which for a child
        // widget reports an explicit hide and does not depend on the window being visible.
        todos.Prepara();
        EXPECT_EQ(DM->HistVer.rowCount(), 2);
        EXPECT_FALSE(todos.Grid->isHidden());
        // The newest version is the current row, so its notes fill the text.
        EXPECT_EQ(todos.MemoHistorico->toPlainText(), QStringLiteral("Notas 4.02.00"));
        EXPECT_TRUE(todos.BtnAtualizar->isHidden()); // the notes reach the installed version
    }
    TFrmHistVer nova;
    // Set before Prepara, which chooses the mode.
    nova.TipoVisualizacao = QStringLiteral("NovaVersao");
    nova.Prepara();
    EXPECT_EQ(DM->HistVer.rowCount(), 1);
    EXPECT_TRUE(nova.Grid->isHidden());
    EXPECT_EQ(nova.BtnSair->text(), QStringLiteral("&OK"));
    EXPECT_EQ(nova.LblTitulo->text(), u8("Atualizações efetuadas na versão 4.02.00"));
    nova.ChkNaoMostrar->setChecked(true);
    nova.BtnSair->click();
    EXPECT_FALSE(db::Field::toBool(scalar(QStringLiteral("select ver_hist from cfg"))));

    // Without notes the new-version mode offers to fetch them first.
    exec(QStringLiteral("delete from histver"));
    exec(QStringLiteral("update cfg set ver_hist=?"), {true});
    ScopedUi ui;
    // The answer is queued before the form asks. With No nothing is fetched, which suits a test
    // that starts no server.
    ui.answer(ui::No);
    TFrmHistVer vazia;
    vazia.TipoVisualizacao = QStringLiteral("NovaVersao");
    vazia.Prepara();
    EXPECT_EQ(ui.texts(), QStringList{u8("Para atualizar o Histórico de Versões é necessário acessar a internet.\rDeseja continuar?")});
    // The button stays available, so the notes can still be fetched later.
    EXPECT_FALSE(vazia.BtnAtualizar->isHidden());
}

// Only the server workstation synchronises; the others are told where to do it.
TEST_P(AtualizacaoTest, TheOfferIsMadeOnTheServerWorkstationOnly)
{
    // Nine days back, the number that both messages must quote.
    exec(QStringLiteral("update ctrver set dtatual=?"), {QDate::currentDate().addDays(-9)});
    principal().HDServidor = false;
    {
        ScopedUi ui;
        // The answer is true although nothing was synchronised: an overdue check does not keep the
        // program from starting.
        EXPECT_TRUE(AtualizaVersao(QStringLiteral("Normal")));
        EXPECT_EQ(ui.texts(), QStringList{u8("A versão deste programa não é verificada há 9 dias.\rAcesse o servidor para atualizar.")});
        // Clears the first message so that the next comparison sees only the menu command's own.
        ui.clearMessages();
        mntAtualizarSchemaseReportClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Essa rotina deve ser executada no servidor.")});
    }
    principal().HDServidor = true;
    ScopedUi ui;
    ui.answer(ui::No);
    EXPECT_TRUE(AtualizaVersao(QStringLiteral("Normal")));
    EXPECT_EQ(ui.texts(), QStringList{u8("A versão deste programa não é verificada há 9 dias.\rAtualizar agora?")});
    // Principal is global and this fixture's TearDown does not touch the flag, so it is put back
    // here.
    principal().HDServidor = false;
}

// A missing marker fetches its own package again, and only that one; a package
// that fails its check is reported and leaves the marker missing.
TEST_P(AtualizacaoTest, ASupportPackageIsFetchedWhenItsMarkerIsMissing)
{
    servidor();
    // The marker of the Schemas package is present, and no such package is published, so a request
    // for it would fail.
    ASSERT_TRUE(gravaArquivo(baixados(QStringLiteral("Schemas/atualizado40149.txt")), "x"));
    const QString zip = raiz_.path() + QStringLiteral("/sistema/Report4.zip");
    // The package brings its own marker, so unpacking it is what marks it as installed.
    criaZip(zip, {{"atualizado4.txt", "ok"}, {"Pedido.fr3", "layout"}});
    ASSERT_TRUE(AssinaArquivo(chave_, zip));
    {
        ScopedUi ui;
        TFrmCtrVersao f;
        EXPECT_TRUE(f.atualizaSchemasReport(false));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivos atualizados")});
    }
    EXPECT_EQ(leArquivo(baixados(QStringLiteral("Report/Pedido.fr3"))), QByteArray("layout"));
    EXPECT_FALSE(QFile::exists(baixados(QStringLiteral("Schemas40149.zip"))));

    // Taking the marker away makes the package due again, this time with contents that do not
    // match its signature.
    QFile::remove(baixados(QStringLiteral("Report/atualizado4.txt")));
    criaZip(zip, {{"atualizado4.txt", "alterado"}}); // its signature no longer holds
    {
        ScopedUi ui;
        TFrmCtrVersao f;
        EXPECT_FALSE(f.atualizaSchemasReport(true));
        EXPECT_EQ(ui.texts(), QStringList{u8("Erro ao baixar o arquivo Report4.zip.\rVerifique suas permissões de rede para uso de ftp.")});
        EXPECT_EQ(ui.messages().front().caption, u8("Atualização Schemas/Report"));
        // With the marker still missing, the package stays due for a later attempt.
        EXPECT_FALSE(QFile::exists(baixados(QStringLiteral("Report/atualizado4.txt"))));
    }
    // The SAT program's package, on demand.
    const QString sat = raiz_.path() + QStringLiteral("/sistema/nvsat.zip");
    // The entry name carries its folder, so the file lands in nvsat under the server folder.
    criaZip(sat, {{"nvsat/config.ini", "sat"}});
    ASSERT_TRUE(AssinaArquivo(chave_, sat));
    ScopedUi ui;
    TFrmCtrVersao f;
    EXPECT_TRUE(f.DownloadSAT());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivos baixados")});
    EXPECT_EQ(leArquivo(baixados(QStringLiteral("nvsat/config.ini"))), QByteArray("sat"));
}

// The backup screen copies the configured database under the name typed; a copy
// that cannot be made leaves an earlier backup of that name as it was.
TEST_P(AtualizacaoTest, TheBackupIsWholeOrNotAtAll)
{
    TFrmbackup f;
    // The proposed name is inside the server folder until the user picks another.
    EXPECT_TRUE(f.EdArq->text().startsWith(servidor_.path()));
    const QString destino = programa_.path() + QStringLiteral("/copia.bak");
    {
        ScopedUi ui;
        // Queues the path that the file dialog will return when the button is clicked.
        ui.answerFile(destino);
        f.BtnArq->click();
        EXPECT_EQ(ui.messages().front().caption, u8("Diretório de backup"));
    }
    EXPECT_EQ(f.EdArq->text(), destino);
    f.BtnIniciar->click();
    EXPECT_EQ(f.modalResult(), int(ui::mrOk));
    EXPECT_FALSE(f.LblConcluido->isHidden());
    EXPECT_GT(QFileInfo(destino).size(), 0);

    // Known contents standing for an earlier backup; they must survive the failed copy byte for
    // byte.
    ASSERT_TRUE(gravaArquivo(destino, "anterior"));
    // The copy fails half-way: the embedded database cannot be copied inside a
    // transaction, the server's without its dump tool.
    const QByteArray path = qgetenv("PATH");
    // Makes the copy fail in the way each database allows; both changes are undone right after the
    // click, as the search path belongs to the whole process.
    if (isPostgres())
        qputenv("PATH", "/nao/existe");
    else
        conn().beginTransaction();
    TFrmbackup g;
    g.EdArq->setText(destino);
    ScopedUi ui;
    g.BtnIniciar->click();
    if (isPostgres())
        qputenv("PATH", path);
    else
        conn().rollback();
    EXPECT_EQ(ui.texts(), QStringList{u8("Ocorreu um problema na rotina de backup. Verifique.")});
    EXPECT_EQ(leArquivo(destino), QByteArray("anterior"));
    EXPECT_TRUE(g.BtnSair->isEnabled());
    // After a failure the screen can only be left: starting again from the same form is disabled.
    EXPECT_FALSE(g.BtnIniciar->isEnabled());
}

// ---------------------------------------------------------------- self-update

class AutoAtualizacaoTest : public AtualizacaoTest {
protected:
    // The program runs from the program folder's own copy.
    void SetUp() override
    {
        AtualizacaoTest::SetUp();
        // ExecutavelLocal returns a reference to shared state, so this makes the update act on the
        // test's own file and not on the running test program.
        ExecutavelLocal() = localNvx();
    }
    void TearDown() override
    {
        ExecutavelLocal().clear();
        AtualizacaoTest::TearDown();
    }
    // Writes the master, signs it if asked, and sets its time last, because writing would set it
    // to now. With assina false an earlier signature file stays where it is.
    void mestre(const QByteArray& dados, const QDateTime& quando, bool assina = true)
    {
        const QString m = baixados(QStringLiteral("nvx"));
        ASSERT_TRUE(gravaArquivo(m, dados));
        if (assina) {
            ASSERT_TRUE(AssinaArquivo(chave_, m));
        }
        QFile f(m);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    // The local copy needs no signature; only its bytes and its time matter.
    void local(const QByteArray& dados, const QDateTime& quando)
    {
        const QString l = programa_.path() + QStringLiteral("/nvx");
        ASSERT_TRUE(gravaArquivo(l, dados));
        QFile f(l);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    QString localNvx() const { return programa_.path() + QStringLiteral("/nvx"); }
    // Taken once per test, so the times are the same wherever they are used. The newer one is a
    // minute in the past and so not ahead of the clock.
    const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
    const QDateTime hoje = QDateTime::currentDateTime().addSecs(-60);
};

TEST_P(AutoAtualizacaoTest, AnOlderLocalCopyIsReplacedFromTheSignedMaster)
{
    local("velho", ontem);
    mestre("novo", hoje);
    {
        ScopedUi ui;
        // As in the version update, false tells the caller to end the program, here so that the
        // new copy runs next time.
        EXPECT_FALSE(AtualizaExecutavel());
        EXPECT_EQ(ui.texts(), QStringList{kAtualizado});
        EXPECT_EQ(ui.messages().front().caption, u8("Atualização de Executável"));
    }
    const QFileInfo l(localNvx());
    EXPECT_EQ(leArquivo(localNvx()), QByteArray("novo"));
    // The replaced copy is kept beside the new one.
    EXPECT_EQ(leArquivo(localNvx() + QStringLiteral(".old")), QByteArray("velho"));
    // The new file can be run by others but written only by its owner.
    EXPECT_TRUE(l.permissions().testFlag(QFile::ExeOwner) && l.permissions().testFlag(QFile::ExeOther)
                && !l.permissions().testFlag(QFile::WriteOther) && !l.permissions().testFlag(QFile::WriteGroup));
    // The master's time is carried over to the copy. That equality ends the cycle: with a fresh
    // time or the old one, the comparison at the next start would rest on something other than the
    // master.
    EXPECT_EQ(l.lastModified(), QFileInfo(baixados(QStringLiteral("nvx"))).lastModified());
    // The signature serves the check only and is not left in the program folder.
    EXPECT_TRUE(QDir(programa_.path()).entryList({QStringLiteral("nvx.*")}, QDir::Files | QDir::Hidden).filter(QStringLiteral("sig")).isEmpty());
    // Now of the master's time: nothing more to copy.
    ScopedUi ui;
    EXPECT_TRUE(AtualizaExecutavel());
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_P(AutoAtualizacaoTest, AnUnsignedOrTamperedMasterIsNotCopied)
{
    const struct {
        const char* caso;
        bool assina;
        bool altera;
    } casos[] = {{"sem assinatura", false, false}, {"alterado", true, true}};
    for (const auto& c : casos) {
        // Removes the signature left by a previous case, which mestre would not do by itself.
        QFile::remove(baixados(QStringLiteral("nvx.sig")));
        local("velho", ontem);
        mestre("novo", hoje, c.assina);
        if (c.altera)
            mestre("novo!", hoje, false); // the old signature left beside other bytes
        ScopedUi ui;
        EXPECT_FALSE(AtualizaExecutavel()) << c.caso;
        // Fatal on purpose: first() on an empty list must not be reached.
        ASSERT_EQ(ui.texts().size(), 1) << c.caso;
        EXPECT_TRUE(ui.texts().first().startsWith(u8("Copia executável nvx : "))) << ui.texts().first().toStdString();
        EXPECT_EQ(leArquivo(localNvx()), QByteArray("velho")) << c.caso;
        EXPECT_FALSE(QFile::exists(localNvx() + QStringLiteral(".old"))) << c.caso;
        // The hidden files are listed too, so a partial or temporary copy left behind would be
        // noticed.
        EXPECT_EQ(QDir(programa_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("nvx")}) << c.caso;
    }
    // A server folder without its master ends the program.
    QFile::remove(baixados(QStringLiteral("nvx")));
    ScopedUi ui;
    EXPECT_FALSE(AtualizaExecutavel());
    EXPECT_EQ(ui.texts(), QStringList{u8("Seu programa não está checando as atualizações.\rA aplicação será encerrada. "
                                         "Entre em contato com o suporte.")});
}

// The copy compared is the one running, wherever the program folder's link leads:
// the built file is replaced and the link left as it is.
TEST_P(AutoAtualizacaoTest, TheRunningCopyIsTheOneComparedThroughTheFoldersLink)
{
    QTemporaryDir construcao;
    // The real file lives outside the program folder, as in a build directory, and the program
    // folder holds only a link to it.
    const QString construido = construcao.path() + QStringLiteral("/nvx");
    ASSERT_TRUE(gravaArquivo(construido, "velho"));
    QFile f(construido);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(ontem, QFileDevice::FileModificationTime));
    f.close();
    // Takes the path that ExecutavelLocal already names, so the update starts from the link and
    // has to follow it.
    ASSERT_TRUE(QFile::link(construido, localNvx()));
    mestre("novo", hoje);
    ScopedUi ui;
    EXPECT_FALSE(AtualizaExecutavel());
    EXPECT_EQ(ui.texts(), QStringList{kAtualizado});
    EXPECT_EQ(leArquivo(construido), QByteArray("novo"));
    // The old copy is kept beside the real file and not beside the link.
    EXPECT_EQ(leArquivo(construido + QStringLiteral(".old")), QByteArray("velho"));
    EXPECT_TRUE(QFileInfo(localNvx()).isSymLink());
}

// A program folder that is its own server folder has no master to compare: the
// program goes on without a word, even with no executable in the folder.
TEST_P(AutoAtualizacaoTest, AFolderThatIsItsOwnServerHasNoMasterToCompare)
{
    // Both paths now name one folder, which contains no nvx at all.
    principal().DirBase = principal().Dirdados;
    // Names the test program itself, so a replacement made by mistake would leave the ".old" file
    // looked for below.
    ExecutavelLocal() = QCoreApplication::applicationFilePath();
    ScopedUi ui;
    EXPECT_TRUE(AtualizaExecutavel());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(QCoreApplication::applicationFilePath() + QStringLiteral(".old")));
}

// The support-library package is Windows libraries: nothing is looked for, nothing
// fetched, whatever the server folder holds.
TEST_P(AtualizacaoTest, TheSupportLibrariesAreNotLookedFor)
{
    // No server is started and no host is set, so an attempt to fetch would have nothing to reach.
    ScopedUi ui;
    TFrmCtrVersao f;
    EXPECT_TRUE(f.atualizaDlls());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QDir(servidor_.path()).entryList(QDir::Files).isEmpty());
}

// TEST_P bodies run only for fixtures instantiated here, and a derived fixture does not inherit
// the instantiation, so both need their line.
NVX_INSTANTIATE_DB_TEST(AtualizacaoTest);
NVX_INSTANTIATE_DB_TEST(AutoAtualizacaoTest);

} // namespace
