/*
 * Runs TFrmFtp against a local FTP server and checks connection order, transfers, unpacking and
 * the tax version check. A test first describes its server, in the company row for FtpSinc or in
 * the installation settings for the other profiles, and then calls Conectar or a method that
 * connects by itself. Messages are caught by a ScopedUi and trace lines by the fixture's list, so
 * both what the user sees and what is logged can be compared.
 */
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/ftp/tfrmftp.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/testing/arquivoteste.h"
#include <gtest/gtest.h>
#include <zip.h>

using namespace nvx;
using nvx::core::DM;
using nvx::exchange::TFrmFtp;
using nvx::testing::ServidorLocal;

namespace {

const QString kSenha = QStringLiteral("Ftp#Senha-9");
// Compared whole with the text shown, including the lone \r before the second sentence.
const QString kFalhaConexao = u8("Não foi possivel conectar ao servidor.\r Tente novamente mais tarde");



class TFrmFtpTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because exec needs its database. Emptying EMPRESA leaves
        // branch 001 as the only company row.
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(local_.path());
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, ESTADO) VALUES ('001', 'LIVRARIA', 'SP')"));
    }
    void TearDown() override
    {
        // The settings are shared by the whole process, so servers set by one test would otherwise
        // still be there for the next.
        installSettings().clear();
        SistemaTest::TearDown();
    }

    // The company row as the data module holds it after login.
    void empresa(const QString& sets, const QVariantList& valores = {})
    {
        exec(QStringLiteral("UPDATE EMPRESA SET ") + sets + QStringLiteral(" WHERE FILIAL = '001'"), valores);
        // Reopening makes the dataset read the updated row, and locate leaves it standing on
        // branch 001. A failed ASSERT here ends only this helper, not the test that called it.
        DM->Empr.close();
        DM->Empr.open();
        ASSERT_TRUE(DM->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001")));
    }
    // Fills one numbered server slot of a profile, for example the key
    // ServidorAtualizacao/VP/Host2. Without `pasta` the folder key stays unset and the profile's
    // default folder applies.
    void perfil(const QString& nome, int slot, const QString& host, const QString& pasta = QString())
    {
        const QString base = QStringLiteral("ServidorAtualizacao/") + nome + QLatin1Char('/');
        const QString n = QString::number(slot);
        installSettings().set(base + QStringLiteral("Host") + n, host);
        installSettings().set(base + QStringLiteral("Usuario") + n, QStringLiteral("loja"));
        installSettings().set(base + QStringLiteral("Senha") + n, kSenha);
        if (!pasta.isEmpty())
            installSettings().set(base + QStringLiteral("Pasta") + n, pasta);
    }
    bool servidor(ServidorLocal& s, const QString& host = QStringLiteral("127.0.0.1"), const QString& tls = QStringLiteral("none"))
    {
        // The server publishes raiz_ and accepts the one user `loja` with kSenha. The result is
        // returned so that the caller can stop its own test with ASSERT_TRUE.
        const bool ok = s.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenha, host, tls,
                                  ServidorLocal::certificados()});
        EXPECT_TRUE(ok) << s.erros().toStdString();
        return ok;
    }
    static QString em(const ServidorLocal& s, const QString& host = QStringLiteral("127.0.0.1"))
    {
        // An IPv6 host goes in brackets to keep its colons apart from the port: ::1 on port 2121
        // gives [::1]:2121.
        return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
               + QString::number(s.porta());
    }
    // A port nothing listens on.
    static QString recusado(const QString& host = QStringLiteral("127.0.0.1"))
    {
        return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QStringLiteral(":1");
    }

    // The password in no trace line and no message shown.
    void semSenha(const nvx::testing::ScriptedUi& ui)
    {
        // This proves something only when the test gave rastreio() to the screen before
        // connecting, since nothing else fills rastro_.
        EXPECT_FALSE(rastro_.join(QLatin1Char('\n')).contains(kSenha));
        for (const auto& m : ui.messages())
            EXPECT_FALSE(m.text.contains(kSenha) || m.detail.contains(kSenha));
    }
    std::function<void(const QString&)> rastreio()
    {
        // The callback holds the fixture's address, so the screen using it must not outlive the
        // test.
        return [this](const QString& l) { rastro_ << l; };
    }

    // raiz_ is the server's side and local_ the workstation's. Each test gets a new fixture, so no
    // file passes from one test to another.
    QTemporaryDir raiz_, local_;
    QStringList rastro_;
};

} // namespace

TEST_P(TFrmFtpTest, RioComTodosRecusadosTentaIPv6PrimeiroEMostraUmaMensagem)
{
    empresa(QStringLiteral("ESTADO = 'RJ'"));
    perfil(QStringLiteral("Sistema"), 1, QStringLiteral("127.0.0.1:1"));
    perfil(QStringLiteral("Sistema"), 2, QStringLiteral("127.0.0.2:1"));
    // The only IPv6 address sits in the last slot, so seeing it tried first shows that the address
    // family decides before the slot number. The two IPv4 servers keep their slot order.
    perfil(QStringLiteral("Sistema"), 3, QStringLiteral("[::1]:1"));
    nvx::testing::ScopedUi ui;
    TFrmFtp ftp;
    ftp.setRastreio(rastreio());
    EXPECT_FALSE(ftp.Conectar(QStringLiteral("Sistema")));
    EXPECT_EQ(ui.texts(), QStringList{kFalhaConexao});
    EXPECT_EQ(ui.messages().front().caption, QStringLiteral("Conexão ao Servidor FTP"));
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Error);
    const QStringList tentativas = rastro_.filter(QStringLiteral("Trying"));
    // Must stop the test on a wrong count, as the lines below index three entries.
    ASSERT_EQ(tentativas.size(), 3) << rastro_.join('\n').toStdString();
    EXPECT_TRUE(tentativas[0].contains(QStringLiteral("::1"))) << tentativas[0].toStdString();
    EXPECT_TRUE(tentativas[1].contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(tentativas[2].contains(QStringLiteral("127.0.0.2")));
    // Default folders of the profile.
    EXPECT_EQ(ftp.Dir, QStringLiteral("ctrversao"));
    EXPECT_EQ(ftp.Dir2, QStringLiteral("/sistema"));
    EXPECT_EQ(ftp.Dir3, QStringLiteral("/sistema"));
}

TEST_P(TFrmFtpTest, FtpSincComPastaErradaFalhaSemSegundoServidor)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s));
    // The server is up and the login is right; only the folder is missing. Conectar must count
    // that as a failed connection and leave no session open.
    empresa(QStringLiteral("FTP = ?, USERFTP = 'loja', SENHAFTP = ?, DIRFTP = 'naoexiste'"),
            {em(s), Segredo::protege(kSenha)});
    nvx::testing::ScopedUi ui;
    TFrmFtp ftp;
    ftp.setRastreio(rastreio());
    EXPECT_FALSE(ftp.Conectar(QStringLiteral("FtpSinc")));
    EXPECT_EQ(ui.texts(), QStringList{kFalhaConexao});
    EXPECT_FALSE(ftp.IdFTP().conectado());
    // The masked line shows that the login was really sent and that the trace hides the password.
    EXPECT_FALSE(rastro_.filter(QStringLiteral("PASS ****")).isEmpty());
    semSenha(ui);
}

TEST_P(TFrmFtpTest, FtpSincTransfereAcrescentaEExcluiComSenhaProtegida)
{
    ServidorLocal s;
    // This server insists on TLS, so every transfer below also depends on the encrypted session.
    ASSERT_TRUE(servidor(s, QStringLiteral("127.0.0.1"), QStringLiteral("required")));
    QDir(raiz_.path()).mkpath(QStringLiteral("loja"));
    ASSERT_TRUE(nvx::testing::gravaArquivo(raiz_.path() + QStringLiteral("/loja/SNV12.TXT"), "CLI;1\r\n"));
    empresa(QStringLiteral("FTP = ?, USERFTP = 'loja', SENHAFTP = ?, DIRFTP = 'loja', FTPPASSIVO = ?"),
            {em(s), Segredo::protege(kSenha), true});
    nvx::testing::ScopedUi ui;
    TFrmFtp ftp;
    ftp.setRastreio(rastreio());
    ASSERT_TRUE(ftp.Conectar(QStringLiteral("FtpSinc")));
    EXPECT_NE(ftp.Pass, kSenha); // the profile keeps the stored form

    ASSERT_TRUE(ftp.Baixar(local_.path(), QStringLiteral("SNV12.TXT")));
    EXPECT_EQ(nvx::testing::leArquivo(local_.path() + QStringLiteral("/SNV12.TXT")), QByteArray("CLI;1\r\n"));
    // A failed download leaves the earlier file as it was.
    EXPECT_FALSE(ftp.Baixar(local_.path(), QStringLiteral("SNV13.TXT")));
    // SNV13.TXT is not on the server. The first attempt had no local file; this one has, so its
    // content shows whether a failed download truncates or replaces it.
    ASSERT_TRUE(nvx::testing::gravaArquivo(local_.path() + QStringLiteral("/SNV13.TXT"), "anterior"));
    EXPECT_FALSE(ftp.Baixar(local_.path(), QStringLiteral("SNV13.TXT")));
    EXPECT_EQ(nvx::testing::leArquivo(local_.path() + QStringLiteral("/SNV13.TXT")), QByteArray("anterior"));

    ASSERT_TRUE(nvx::testing::gravaArquivo(local_.path() + QStringLiteral("/EST_1.TXT"), "123;4\r\n"));
    ASSERT_TRUE(ftp.Subir(local_.path(), QStringLiteral("EST_1.TXT")));
    // Subir appends to a remote file of the same name, so sending one line twice must leave two
    // lines.
    ASSERT_TRUE(ftp.Subir(local_.path(), QStringLiteral("EST_1.TXT")));
    EXPECT_EQ(nvx::testing::leArquivo(raiz_.path() + QStringLiteral("/loja/EST_1.TXT")), QByteArray("123;4\r\n123;4\r\n"));
    EXPECT_TRUE(ftp.Excluir(QStringLiteral("EST_1.TXT")));
    // The file is already gone, and deleting a missing file answers false.
    EXPECT_FALSE(ftp.Excluir(QStringLiteral("EST_1.TXT")));
    EXPECT_FALSE(QFile::exists(raiz_.path() + QStringLiteral("/loja/EST_1.TXT")));

    // Names that would leave the folder or smuggle a command do nothing.
    ASSERT_TRUE(nvx::testing::gravaArquivo(raiz_.path() + QStringLiteral("/segredo.txt"), "x"));
    // segredo.txt lies one level above the connected folder, where "../" would reach it. The line
    // break in the fifth name would begin a second FTP command, and the empty name must be refused
    // as well.
    for (const QString& nome : {QStringLiteral("../segredo.txt"), QStringLiteral("a/b.txt"), QStringLiteral("a\\b.txt"),
                                QStringLiteral(".."), QStringLiteral("X\r\nDELE segredo.txt"), QString()}) {
        EXPECT_FALSE(ftp.Baixar(local_.path(), nome)) << nome.toStdString();
        EXPECT_FALSE(ftp.Subir(local_.path(), nome));
        EXPECT_FALSE(ftp.Excluir(nome));
    }
    EXPECT_TRUE(QFile::exists(raiz_.path() + QStringLiteral("/segredo.txt")));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_FALSE(rastro_.filter(QStringLiteral("AUTH TLS")).isEmpty());
    semSenha(ui);
}

TEST_P(TFrmFtpTest, VPComServidorDeAtualizacaoForaTentaOIPv6Passivo)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s, QStringLiteral("::1")));
    QDir(raiz_.path()).mkpath(QStringLiteral("nvplus"));
    ASSERT_TRUE(nvx::testing::gravaArquivo(raiz_.path() + QStringLiteral("/nvplus/VP.ZIP"), "zip"));
    perfil(QStringLiteral("VP"), 1, recusado());
    // Slot 1 refuses the connection, so success can only come from this IPv6 server.
    perfil(QStringLiteral("VP"), 2, em(s, QStringLiteral("::1")));
    perfil(QStringLiteral("VP"), 3, QStringLiteral("127.0.0.9:1")); // VP has no third server
    nvx::testing::ScopedUi ui;
    TFrmFtp ftp;
    ftp.setRastreio(rastreio());
    ASSERT_TRUE(ftp.Conectar(QStringLiteral("VP")));
    EXPECT_TRUE(ftp.Host3.isEmpty());
    // No folder was set for the profile, so this default has to match the folder made above for
    // the download to work.
    EXPECT_EQ(ftp.Dir2, QStringLiteral("nvplus"));
    EXPECT_TRUE(ftp.Baixar(local_.path(), QStringLiteral("VP.ZIP"))); // passive over IPv6
    EXPECT_TRUE(ui.texts().isEmpty());
    // EPSV is the passive command that serves IPv6; the PASV reply can carry only an IPv4 address.
    EXPECT_FALSE(rastro_.filter(QStringLiteral("EPSV")).isEmpty());
    semSenha(ui);
}

TEST_P(TFrmFtpTest, DescompactarRecusaArquivoHostilSemGravarNada)
{
    nvx::testing::ScopedUi ui;
    TFrmFtp ftp;
    const QString zip = local_.path() + QStringLiteral("/PACOTE.ZIP");
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    // libzip reads these buffers only in zip_close, so they must live until then; the final 0 of
    // zip_source_buffer keeps it from freeing them.
    static const char bom[] = "ok", mau[] = "mau";
    zip_file_add(z, "Schemas/bom.xsd", zip_source_buffer(z, bom, 2, 0), 0);
    // The bad entry comes after a good one. An absent Schemas folder therefore shows that the
    // names are checked before anything is written.
    zip_file_add(z, "..\\..\\fora.txt", zip_source_buffer(z, mau, 3, 0), 0);
    zip_close(z);
    EXPECT_FALSE(ftp.Descompactar(local_.path(), QStringLiteral("PACOTE.ZIP")));
    EXPECT_EQ(ui.texts(), QStringList{u8("Erro ao descompactar arquivo PACOTE.ZIP\rTente novamente mais tarde")});
    EXPECT_FALSE(QDir(local_.path() + QStringLiteral("/Schemas")).exists());

    // Rebuilds the archive at the same path with only the good name, to show that the refusal came
    // from the other entry.
    archive::ArquivoZip::compacta(zip, {{QStringLiteral("Schemas/bom.xsd"), zip}});
    ui.clearMessages();
    EXPECT_TRUE(ftp.Descompactar(local_.path(), QStringLiteral("PACOTE.ZIP")));
    EXPECT_TRUE(QFile::exists(local_.path() + QStringLiteral("/Schemas/bom.xsd")));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_P(TFrmFtpTest, ChecaVerImpComoTabela)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s));
    perfil(QStringLiteral("Tabelas"), 1, em(s));
    // The profile has no folder set, so its default must lead here.
    const QString pasta = raiz_.path() + QStringLiteral("/ctrversao/tabelas");
    // The stored dates that each file line is compared with: IBPT 10/01, CEST 01/02, ICMS 15/03
    // and FCP 01/04, all of 2024.
    exec(QStringLiteral("DELETE FROM VER_IMPOSTOS"));
    exec(QStringLiteral("INSERT INTO VER_IMPOSTOS (DTIBPT, DTCEST, DTICMS, DTFCP) VALUES (?, ?, ?, ?)"),
         {QDate(2024, 1, 10), QDate(2024, 2, 1), QDate(2024, 3, 15), QDate(2024, 4, 1)});
    // The expected answer depends on the table asked for. For IBPT/CEST, 2 goes with a changed
    // IBPT date and 1 with a changed CEST date; for ICMS, 1 goes with a changed ICMS date and 2
    // with a changed FCP date. 0 means the dates match, and -1 that a date could not be read.
    struct Caso {
        const char* linha;
        const char* tabela;
        int esperado;
    };
    //                   1-10 version  11-18     19-26     27-34     35-42
    const Caso casos[] = {
        {"24.1.A    10/01/2401/02/2415/03/2401/04/24", "IBPT/CEST", 0},
        {"24.1.B    11/01/2401/02/2415/03/2401/04/24", "IBPT/CEST", 2},
        {"24.1.A    10/01/2402/02/2415/03/2401/04/24", "IBPT/CEST", 1},
        {"24.1.A    10/01/2401/02/2415/03/2401/04/24", "ICMS", 0},
        {"24.1.A    10/01/2401/02/2416/03/2401/04/24", "ICMS", 1},
        {"24.1.A    10/01/2401/02/2415/03/2402/04/24", "ICMS", 2},
        {"24.1.A    10/01/2401/02/2415/03/24        ", "ICMS", 0}, // blank FCP: the caller's value
        {"24.1.A    xx/01/2401/02/2415/03/2401/04/24", "IBPT/CEST", -1},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(nvx::testing::gravaArquivo(pasta + QStringLiteral("/VER_IMPOSTOS.TXT"), QByteArray(c.linha) + "\r\n"));
        nvx::testing::ScopedUi ui;
        TFrmFtp ftp;
        QString ver;
        // Only fcp starts with a value, which the line with blank FCP columns must leave as it is.
        QDate ibpt, cest, icms, fcp(2024, 4, 1);
        EXPECT_EQ(ftp.Checa_VerImp(QStringLiteral("Tabelas"), local_.path() + QLatin1Char('/'), local_.path(),
                                   QString::fromLatin1(c.tabela), QStringLiteral("Normal"), ver, ibpt, cest, icms, fcp),
                  c.esperado)
            << c.linha << " " << c.tabela;
        EXPECT_TRUE(ui.texts().isEmpty());
        EXPECT_TRUE(ftp.IdFTP().conectado()); // left open for the downloads
        if (c.esperado >= 0 && QLatin1String(c.tabela) == QLatin1String("IBPT/CEST")) {
            // The version fills ten columns and comes back without its padding, so "24.1.A" is six
            // characters.
            EXPECT_EQ(ver, QString::fromLatin1(c.linha).left(6));
            // The file gives two-digit years: 24 must be read as 2024 and not 1924.
            EXPECT_EQ(ibpt.year(), 2024);
        }
        // Only the case answering 2 has 02/04/24 in its line; the others end with 1 April, read
        // from the file or kept from the caller.
        if (c.esperado >= 0 && QLatin1String(c.tabela) == QLatin1String("ICMS"))
            EXPECT_EQ(fcp, QDate(2024, 4, c.esperado == 2 ? 2 : 1));
    }

    // Without the file, then without the server: -1, with only the messages of an
    // interactive run (the connection's own box is always shown).
    auto semArquivo = [&](const char* tipo) {
        nvx::testing::ScopedUi ui;
        TFrmFtp ftp;
        QString ver;
        QDate a, b, c, d;
        EXPECT_EQ(ftp.Checa_VerImp(QStringLiteral("Tabelas"), local_.path() + QLatin1Char('/'), local_.path(),
                                   QStringLiteral("ICMS"), QString::fromLatin1(tipo), ver, a, b, c, d),
                  -1);
        // The runs above downloaded into this same folder, so this also shows that no earlier copy
        // remains to be taken for a new one.
        EXPECT_FALSE(QFile::exists(local_.path() + QStringLiteral("/VER_IMPOSTOS.TXT")));
        return ui.texts();
    };
    // The server still runs for the next two calls, so they connect and fail at the download.
    QFile::remove(pasta + QStringLiteral("/VER_IMPOSTOS.TXT"));
    EXPECT_EQ(semArquivo("Normal"), QStringList{u8("Erro ao baixar arquivo de Versões da Tabela de Impostos.")});
    EXPECT_TRUE(semArquivo("Auto").isEmpty());
    // From here the connection itself fails, which shows its box even in an "Auto" run; "Normal"
    // adds a second message.
    s.para();
    EXPECT_EQ(semArquivo("Auto"), QStringList{kFalhaConexao});
    EXPECT_EQ(semArquivo("Normal"), (QStringList{kFalhaConexao, QStringLiteral("Erro ao acessar o Servidor FTP.")}));
}

// The TEST_P bodies above run only through an instantiation such as this one.
NVX_INSTANTIATE_DB_TEST(TFrmFtpTest);
