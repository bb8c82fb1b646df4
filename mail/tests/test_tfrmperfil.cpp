/*
 * Exercises the mail profile dialog against a real database: what it writes to the user's row, how
 * the password is sealed, and whether the mail sender can later use it. Every test goes through
 * the same path: the fixture seeds table US, points the shared DM->US dataset at the current user,
 * and salva() fills in a fresh dialog and presses OK. Results are then read back by direct SQL.
 * The tests that send mail must call recarrega() first, so that the sender works from the row just
 * saved. Log output is captured throughout and searched for the plain password at the end of each
 * test.
 */
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "mail/perfilemail.h"
#include "mail/tfrmemail.h"
#include "mail/tfrmperfil.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::mail::TFrmPerfil;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;

namespace {

const QString kSenhaPerfil = QStringLiteral("Perfil#Smtp-9");

// Every message the program logs while the test runs.
QStringList* gLog = nullptr;
// qInstallMessageHandler takes a plain function pointer, so the handler cannot carry the fixture
// and reaches its list through gLog.
void capta(QtMsgType, const QMessageLogContext&, const QString& m)
{
    if (gLog)
        *gLog << m;
}

class TFrmPerfilTest : public nvx::testing::SistemaTest {
protected:
    // The rows must exist before recarrega() can locate one. The handler goes in last, after gLog
    // is set, so its first message already has a list to go to.
    void SetUp() override
    {
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(pasta_.path());
        exec(QStringLiteral("DELETE FROM US"));
        exec(QStringLiteral("INSERT INTO US (NOME, EMAIL, CAD) VALUES ('MARIA', '', ?)"), {false});
        // A second row with its own address, so that an update missing its NOME condition would
        // show up as a changed value here.
        exec(QStringLiteral("INSERT INTO US (NOME, EMAIL) VALUES ('JOSE', 'jose@livraria.com.br')"));
        core::principal().vUsuario = QStringLiteral("MARIA");
        recarrega();
        gLog = &log_;
        anterior_ = qInstallMessageHandler(capta);
    }
    void TearDown() override
    {
        // The old handler returns before gLog is cleared. The checks below are EXPECT, so a leaked
        // password still lets the cleanup run.
        qInstallMessageHandler(anterior_);
        gLog = nullptr;
        for (const QString& l : log_)
            EXPECT_FALSE(l.contains(kSenhaPerfil)) << l.toStdString();
        // Drops the key path a test may have set, which points into this fixture's temporary
        // folder.
        installSettings().clear();
        SistemaTest::TearDown();
    }
    void recarrega()
    {
        DM->US.close();
        DM->US.open();
        DM->US.locate(QStringLiteral("NOME"), QStringLiteral("MARIA"));
    }
    // Reads by SQL rather than through DM->US, so it shows what was stored and not what the
    // dataset holds in memory.
    QString guardada() { return scalar(QStringLiteral("SELECT SENHAEMAIL FROM US WHERE NOME = 'MARIA'")).toString(); }
    // The dialog opened on the user's row, `senha` typed, OK pressed.
    void salva(const QString& senha, int porta = 25)
    {
        TFrmPerfil f;
        f.show();
        EXPECT_TRUE(f.DBSenha->text().isEmpty()) << "the stored password is never loaded";
        // Typed in mixed case on purpose: the first test expects the address in lower case in the
        // database.
        nvx::testing::setText(f, QStringLiteral("DBEmail"), QStringLiteral("Maria@Livraria.com.br"));
        f.DBNomeEmail->setText(QStringLiteral("Maria Souza"));
        f.DBServSmtp->setText(QStringLiteral("localhost"));
        f.DBUserId->setText(QStringLiteral("maria@livraria.com.br"));
        f.DBPortaSmtp->setValue(porta);
        nvx::testing::setText(f, QStringLiteral("DBSenha"), senha);
        nvx::testing::click(f, QStringLiteral("BtnOK"));
    }

    QTemporaryDir pasta_, saida_;
    QStringList log_;
    QtMessageHandler anterior_ = nullptr;
};

} // namespace

TEST_P(TFrmPerfilTest, GravaSoAsColunasDeEmailComASenhaSelada)
{
    ScopedUi ui;
    // Another workstation grants a right after this one read the users.
    exec(QStringLiteral("UPDATE US SET CAD = ? WHERE NOME = 'MARIA'"), {true});
    salva(kSenhaPerfil);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    const QString primeira = guardada();
    EXPECT_NE(primeira, kSenhaPerfil);
    EXPECT_FALSE(primeira.contains(kSenhaPerfil));
    EXPECT_TRUE(primeira.startsWith(QLatin1String(Segredo::marca)));
    QString clara;
    ASSERT_TRUE(mail::SenhaEmail(primeira, clara));
    EXPECT_EQ(clara, kSenhaPerfil);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EMAIL FROM US WHERE NOME = 'MARIA'")).toString(),
              QStringLiteral("maria@livraria.com.br"));
    // DM->US still held false from SetUp, so a save that wrote back the whole row would undo the
    // grant.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CAD FROM US WHERE NOME = 'MARIA'")).toBool());
    EXPECT_EQ(scalar(QStringLiteral("SELECT EMAIL FROM US WHERE NOME = 'JOSE'")).toString(),
              QStringLiteral("jose@livraria.com.br"));
    EXPECT_EQ(DM->US[QStringLiteral("NOME")].asString(), QStringLiteral("MARIA"));
    EXPECT_EQ(DM->US[QStringLiteral("NOME_EMAIL")].asString(), QStringLiteral("Maria Souza"));

    // The same password sealed again is stored differently; an empty entry keeps it.
    salva(kSenhaPerfil);
    EXPECT_NE(guardada(), primeira);
    const QString segunda = guardada();
    // Since sealing the same text twice gives different values, equality here proves the column
    // was left alone, not sealed again.
    salva(QString());
    EXPECT_EQ(guardada(), segunda);
}

TEST_P(TFrmPerfilTest, ChaveAusenteOuAbertaNadaGravaNemEnvia)
{
    ScopedUi ui;
    salva(kSenhaPerfil);
    const QString selada = guardada();

    // A key file that others can read is refused: the dialog stays, nothing stored.
    QFile::setPermissions(Segredo::arquivoChave(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QString clara;
    EXPECT_FALSE(mail::SenhaEmail(selada, clara));
    EXPECT_TRUE(clara.isEmpty());
    ui.clearMessages();
    salva(QStringLiteral("outra"));
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_TRUE(ui.lastText().startsWith(u8("A senha do e-mail não pode ser gravada nesta estação."))) << ui.lastText().toStdString();
    EXPECT_EQ(guardada(), selada);
    // Owner-only access returns before the key path changes, so the next refusal comes from the
    // different key and not from this file's permissions.
    QFile::setPermissions(Segredo::arquivoChave(), QFile::ReadOwner | QFile::WriteOwner);

    // Another installation's key opens nothing, and the sender says so before connecting.
    const QString outra = pasta_.filePath(QStringLiteral("outra.key"));
    ASSERT_TRUE(Segredo::criaChave(outra));
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), outra);
    EXPECT_FALSE(mail::SenhaEmail(selada, clara));
    recarrega();
    mail::TFrmEmail email;
    email.Emailto->setText(QStringLiteral("cliente@escola.org"));
    ui.clearMessages();
    email.EnviaEmail();
    EXPECT_FALSE(email.Enviou);
    // Compares the whole list, so an additional message, such as a connection error, would fail
    // the test.
    EXPECT_EQ(ui.texts(), QStringList{mail::SenhaIlegivel()});
}

TEST_P(TFrmPerfilTest, OEnvioEntraNoServidorComASenhaDoPerfil)
{
    ServidorLocal servidor;
    // The server starts before the save because its port goes into the profile. It expects the
    // same user and password that salva() types, so a delivery proves the sealed password was
    // opened correctly.
    ASSERT_TRUE(servidor.inicia({QStringLiteral("smtp"), QStringLiteral("plain"), ServidorLocal::certificados(),
                                 saida_.path(), QStringLiteral("maria@livraria.com.br"), kSenhaPerfil,
                                 QStringLiteral("server")}))
        << servidor.erros().toStdString();
    ScopedUi ui;
    salva(kSenhaPerfil, servidor.porta());
    recarrega();
    mail::TFrmEmail email;
    QStringList rastro;
    email.setRastreio([&](const QString& l) { rastro << l; });
    email.Emailto->setText(QStringLiteral("cliente@escola.org"));
    email.EdAssunto->setText(QStringLiteral("Teste"));
    email.EnviaEmail();
    EXPECT_TRUE(email.Enviou) << ui.lastText().toStdString() << servidor.erros().toStdString();
    EXPECT_FALSE(QDir(saida_.path()).entryList(QDir::Files).isEmpty());
    for (const QString& l : rastro)
        EXPECT_FALSE(l.contains(kSenhaPerfil)) << l.toStdString();
}

// GoogleTest runs TEST_P cases only for the parameters they are instantiated with.
NVX_INSTANTIATE_DB_TEST(TFrmPerfilTest);
