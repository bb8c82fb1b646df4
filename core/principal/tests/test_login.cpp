/*
 * Checks the password hash functions on their own, then the whole login run against a database
 * built from the full schema. LoginTest fills the tables, points the global DM at its own TDM and
 * saves the Principal fields it overwrites. Most tests queue a handler on a ScopedUi and then call
 * ChecaSenha, which opens the dialog and so runs the handler's steps. Afterwards they compare the
 * messages, the Principal state, the DM datasets and the stored rows. One test does without the
 * scripted UI and lets timers drive the real modal windows through Roteiro. Handlers and scripts
 * have to be in place before ChecaSenha is called, because that call blocks until the login ends.
 */
#include "core/testing/esquemas.h"
#include "core/testing/primeirologin.h"
#include "core/principal/senhas.h"
#include "core/principal/tfrmsenha.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable texts in the failure messages.

using namespace nvx::core;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

using nvx::u8;

namespace {

// ---------------------------------------------------------------------------
// Password hashes

TEST(SenhaHash, NeverHoldsThePasswordAndVerifiesIt)
{
    const QString hash = GeraHashSenha(QStringLiteral("SEGREDO"));
    // The prefix names the algorithm in the stored text itself, which is how a hash can be told
    // from a password kept in clear.
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("SEGREDO"), Qt::CaseInsensitive));
    EXPECT_TRUE(ConfereSenha(QStringLiteral("SEGREDO"), hash));
    // The password fields upper-case what is typed: the check does the same.
    EXPECT_TRUE(ConfereSenha(QStringLiteral("segredo"), hash));
    // One character more than the right password has to fail, so a comparison by prefix would be
    // caught here.
    EXPECT_FALSE(ConfereSenha(QStringLiteral("SEGREDO2"), hash));
    EXPECT_FALSE(ConfereSenha(QString(), hash));
    // A fresh salt each time.
    EXPECT_NE(hash, GeraHashSenha(QStringLiteral("SEGREDO")));
}

// Each case is checked against the right password "ABC", so a refusal can come only from the hash
// text. All must return false without throwing or crashing, because the text comes from a database
// column that may hold anything.
TEST(SenhaHash, RefusesEmptyAndMalformedHashes)
{
    const QString bom = GeraHashSenha(QStringLiteral("ABC"));
    QString alterado = bom;
    // Swaps one character for one that is certain to differ: an 'A' becomes 'B', anything else
    // becomes 'A'. The length and the layout stay valid, so only the comparison of the computed
    // value can refuse it. The last character is left alone because in unpadded base64 it may
    // carry spare bits.
    alterado[alterado.size() - 2] = alterado.at(alterado.size() - 2) == QLatin1Char('A') ? QLatin1Char('B')
                                                                                       : QLatin1Char('A');
    // From no text at all to a text that is nearly right: null, clear text, a hash cut in half,
    // one with a changed character, the parameters without salt or value, and 200 separators.
    const QString casos[] = {
        QString(),
        QStringLiteral("ABC"), // a password kept in clear is not a hash
        bom.left(bom.size() / 2),
        alterado,
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"),
        QString(200, QLatin1Char('$')),
    };
    for (const QString& hash : casos)
        EXPECT_FALSE(ConfereSenha(QStringLiteral("ABC"), hash)) << hash.toStdString();
}

// ---------------------------------------------------------------------------
// The login dialog, on the real schema

// Hashing is slow on purpose: each password of the fixture is hashed once.
QString hashDe(const QString& senha)
{
    // Kept for the whole process and keyed by the exact text, so "SEGREDO" and "segredo" would be
    // two entries. Users given the same password share one hash, salt included.
    static QHash<QString, QString> feitos;
    auto it = feitos.find(senha);
    if (it == feitos.end())
        it = feitos.insert(senha, GeraHashSenha(senha));
    // Returns a copy, so a later insertion that rehashes the table cannot disturb the caller.
    return *it;
}

// One thing a person does in the dialog, or one thing the test looks at meanwhile.
struct Passo {
    // Digita and Clica act on the dialog; Mostra, Oculto and Inteiro only check it at that point
    // of the sequence.
    enum Tipo { Digita, Clica, Mostra, Oculto, Inteiro } tipo;
    QString nome;
    // The text to set or to expect; left empty for the kinds that need only the component's name.
    QString valor;
};
Passo digita(const char* nome, const char* texto) { return {Passo::Digita, QString::fromUtf8(nome), QString::fromUtf8(texto)}; }
Passo clica(const char* nome) { return {Passo::Clica, QString::fromUtf8(nome), {}}; }
// Picking a branch is a Digita step on the combo box, so the item has to be written as the list
// shows it, for example "001 - MATRIZ".
Passo escolhe(const char* item) { return {Passo::Digita, QStringLiteral("EdtFilial"), QString::fromUtf8(item)}; }
// The component is shown with this text.
Passo mostra(const char* nome, const char* texto) { return {Passo::Mostra, QString::fromUtf8(nome), QString::fromUtf8(texto)}; }
Passo oculto(const char* nome) { return {Passo::Oculto, QString::fromUtf8(nome), {}}; }
// The combo box is wide enough for the text it shows, and what follows it starts after it.
Passo inteiro(const char* nome) { return {Passo::Inteiro, QString::fromUtf8(nome), {}}; }

// Runs the steps in order on the open dialog. The checks are EXPECTs, so a failed one is reported
// with the component's name and the remaining steps still run; that matters because the dialog has
// to be brought to its end.
void executa(QDialog& d, const std::vector<Passo>& passos)
{
    for (const Passo& p : passos) {
        switch (p.tipo) {
        case Passo::Digita: drv::setText(d, p.nome, p.valor); break;
        case Passo::Clica: drv::click(d, p.nome); break;
        case Passo::Mostra:
            // isVisibleTo asks whether the component would show if the dialog did, so the answer
            // does not depend on the dialog being on the screen at that moment.
            EXPECT_TRUE(drv::child<QWidget>(d, p.nome).isVisibleTo(&d)) << p.nome.toStdString();
            EXPECT_EQ(drv::text(d, p.nome), p.valor) << p.nome.toStdString();
            break;
        case Passo::Oculto:
            EXPECT_FALSE(drv::child<QWidget>(d, p.nome).isVisibleTo(&d)) << p.nome.toStdString();
            break;
        case Passo::Inteiro: {
            auto& c = drv::child<QComboBox>(d, p.nome);
            // The box must exceed the measured width of its text by at least 20 pixels: a text 150
            // pixels wide needs a box of 170 or more.
            EXPECT_GE(c.width(), c.fontMetrics().horizontalAdvance(c.currentText()) + 20) << p.nome.toStdString();
            break;
        }
        }
    }
}

// Fixture with three branches, four workstation rows and two users. Each test gets a fresh TDM,
// while Principal is shared by the process and is therefore saved and restored around it.
class LoginTest : public nvx::testing::DbTest {
protected:
    const nvx::db::Schema* schema() override { return &nvx::testing::esquemaCompleto(); }
    void SetUp() override
    {
        // The base set-up comes first: conn(), used from the next line on, belongs to it.
        DbTest::SetUp();
        dm_ = std::make_unique<TDM>(conn());
        // DM is a plain global pointer and dm_ keeps the ownership, so TearDown has to clear the
        // one before releasing the other.
        DM = dm_.get();

        Principal& p = principal();
        // Taken before anything below is overwritten. The values are in the field order of Estado.
        antes_ = {p.bSenha, p.vUsuario, p.vFilial, p.vInstituicao, p.vTrue, p.NrHDLocal, p.vTipoMenu};
        p.bSenha = false;
        p.vUsuario.clear();
        p.vFilial.clear();
        p.vInstituicao.clear();
        // The text for "true" depends on the database in use, so it is taken from the connection's
        // dialect instead of being fixed.
        p.vTrue = conn().dialect().vTrue();
        // Larger than 2147483647, the highest signed 32-bit value, so a serial number that passes
        // through an int on its way to the CFG lookup would turn negative and find no row.
        p.NrHDLocal = 4000000123u;
        // Both callbacks capture this fixture, which is why TearDown sets them to null.
        p.mostraUsuario = [this](const QString& nome) { usuarioMostrado_ << nome; };
        // The menu is built from the workstation row of the working branch.
        p.constroiMenu = [this] {
            ++menus_;
            // Records what the menu builder would see: -1 when no workstation row is loaded,
            // otherwise the row's TIPO_MENU. The initial -2 means the callback has not run.
            tipoMenuVisto_ = DM->CFG.isEmpty() ? -1 : DM->CFG["TIPO_MENU"].asInteger();
        };

        empresa("001", "MATRIZ", "INST-A");
        empresa("002", "CENTRO HISTORICO", "INST-B");
        empresa("003", "NORTE", "INST-C");
        // Each row has a TIPO_MENU of its own, so the value read back tells which row was loaded.
        // Rows 1 to 3 are this workstation on the three branches; row 4 is another workstation on
        // branch 002 and must not be picked.
        estacao(p.NrHDLocal, "001", 1);
        estacao(p.NrHDLocal, "002", 2);
        estacao(p.NrHDLocal, "003", 3);
        estacao(1, "002", 4);
        // ANA has one branch and logs in with one OK; BETO has access to several, with 002 as
        // home, and goes through the branch stage.
        usuario("ANA", "SEGREDO", "001", false);
        usuario("BETO", "X9", "002", true);
        // A branch left in the scratch row by an earlier screen decides nothing.
        conn().exec(QStringLiteral("insert into AXLKP (FILIAL) values (?)"), {QStringLiteral("003")});
    }

    void TearDown() override
    {
        Principal& p = principal();
        // Cleared first, since they point into a fixture that is about to be destroyed.
        p.mostraUsuario = nullptr;
        p.constroiMenu = nullptr;
        p.bSenha = antes_.bSenha;
        p.vUsuario = antes_.vUsuario;
        p.vFilial = antes_.vFilial;
        p.vInstituicao = antes_.vInstituicao;
        p.vTrue = antes_.vTrue;
        p.NrHDLocal = antes_.NrHDLocal;
        p.vTipoMenu = antes_.vTipoMenu;
        // Order matters: the global goes to null before its object is destroyed, and the object
        // goes before the base class tears down the connection it was built on.
        DM = nullptr;
        dm_.reset();
        DbTest::TearDown();
    }

    void empresa(const char* filial, const char* nome, const char* instituicao)
    {
        conn().exec(QStringLiteral("insert into EMPRESA (FILIAL, NOME, INSTITUICAO) values (?, ?, ?)"),
                    {u8(filial), u8(nome), u8(instituicao)});
    }

    // A workstation row that counts as configured.
    void estacao(quint32 nrHD, const char* filial, int tipoMenu)
    {
        // The serial is stored as text, so its unsigned value is written in full.
        conn().exec(QStringLiteral("insert into CFG (NROHD, FILIAL, TIPO_MENU, NCAIXA, NOMECOMPUTADOR) "
                                   "values (?, ?, ?, ?, ?)"),
                    {QString::number(nrHD), u8(filial), tipoMenu, QStringLiteral("01"), QStringLiteral("PC")});
    }

    // A null password is a user who never logged in.
    void usuario(const char* nome, const char* senha, const char* filial, bool multi)
    {
        // A null senha is bound as a null QVariant of string type, which keeps the column null
        // instead of storing an empty string. PESQ is set for each user inserted here; the rights
        // test relies on it.
        conn().exec(
            QStringLiteral("insert into US (NOME, SENHA, FILIAL, ACESSO_MULTIFILIAL, PESQ) values (?, ?, ?, ?, ?)"),
            {u8(nome), senha ? QVariant(hashDe(u8(senha))) : QVariant(QMetaType(QMetaType::QString)), u8(filial),
             multi, true});
    }

    // Reads the column with a query of its own, past the DM datasets, so it shows what was really
    // written.
    QVariant senhaGravada(const char* nome)
    {
        return conn().scalar(QStringLiteral("select SENHA from US where NOME = ?"), {u8(nome)});
    }

    // Runs ChecaSenha with the dialog driven by `passos`; a dialog still open at the
    // end is left as a person who walked away would, without logging in.
    bool login(ScopedUi& ui, const std::vector<Passo>& passos)
    {
        // The handler is only queued here and runs inside ChecaSenha below. Capturing passos by
        // reference is sound because that call ends before this method returns.
        ui.onModal([&](QDialog& d) {
            executa(d, passos);
            return -1;
        });
        return ChecaSenha();
    }

    // The main window's login state, put back after each test.
    struct Estado {
        // SetUp fills this struct by position. The four strings in a row would accept a wrong
        // order without a compile error, so a new field has to be added at the same place in both.
        bool bSenha;
        QString vUsuario, vFilial, vInstituicao, vTrue;
        quint32 NrHDLocal;
        int vTipoMenu;
    } antes_{};

    std::unique_ptr<TDM> dm_;
    // One entry for each call of mostraUsuario, so a name shown twice is noticed as well as one
    // not shown.
    QStringList usuarioMostrado_;
    int menus_ = 0;
    int tipoMenuVisto_ = -2;
};

// One row of the login table: the steps to perform, the messages expected in order, and the state
// expected at the end.
struct CasoLogin {
    const char* nome;
    std::vector<Passo> passos;
    std::vector<const char*> mensagens;
    // Empty when the dialog is left without a login.
    const char* usuario;
    const char* filial;
    const char* instituicao;
};

// Runs all cases on one fixture and one database, so each starts with the rows and datasets the
// earlier ones left. For each it checks the messages, the result of ChecaSenha and the state in
// Principal and DM.
TEST_P(LoginTest, FromTheDialogToTheLoginState)
{
    const char* naoEncontrado = "Usuário não encontrado";
    const char* senhaIncorreta = "Senha incorreta! Digite novamente.";
    // In the second case, "SEGRED" is confirmed twice and gives two messages with the dialog still
    // open; the corrected password then passes at the third OK. In the case with two names, BETO
    // is accepted at the first OK, so ANA's valid name and password typed later change nothing and
    // BETO enters on 002.
    const std::vector<CasoLogin> casos = {
        {"unknown user, even with a valid password",
         {digita("EdtUsuario", "ZECA"), digita("EdtSenha", "SEGREDO"), clica("BtOk"), clica("BtCancela")},
         {naoEncontrado},
         "", "", ""},
        {"wrong password, retried, then right",
         {digita("EdtUsuario", "ANA"), digita("EdtSenha", "SEGRED"), clica("BtOk"), clica("BtOk"),
          digita("EdtSenha", "SEGREDO"), clica("BtOk")},
         {senhaIncorreta, senhaIncorreta},
         "ANA", "001", "INST-A"},
        {"lower case typed shows and matches upper case, one OK for a single-branch user",
         {digita("EdtUsuario", "ana"), mostra("EdtUsuario", "ANA"), digita("EdtSenha", "segredo"),
          mostra("EdtSenha", "SEGREDO"), oculto("EdtFilial"), clica("BtOk")},
         {},
         "ANA", "001", "INST-A"},
        {"multi-branch user: the home branch is preselected and a second OK logs in on it",
         {digita("EdtUsuario", "BETO"), digita("EdtSenha", "X9"), oculto("EdtFilial"), clica("BtOk"),
          mostra("EdtFilial", "002 - CENTRO HISTORICO"), inteiro("EdtFilial"), mostra("LblFilial", "CENTRO HISTORICO"), clica("BtOk")},
         {},
         "BETO", "002", "INST-B"},
        {"multi-branch user logs in on the branch picked",
         {digita("EdtUsuario", "BETO"), digita("EdtSenha", "X9"), clica("BtOk"), escolhe("001 - MATRIZ"),
          mostra("LblFilial", "MATRIZ"), clica("BtOk")},
         {},
         "BETO", "001", "INST-A"},
        {"another name typed after the first OK does not change who logs in",
         {digita("EdtUsuario", "BETO"), digita("EdtSenha", "X9"), clica("BtOk"), digita("EdtUsuario", "ANA"),
          digita("EdtSenha", "SEGREDO"), clica("BtOk")},
         {},
         "BETO", "002", "INST-B"},
        {"a wrong password of a multi-branch user shows no branch",
         {digita("EdtUsuario", "BETO"), digita("EdtSenha", "X8"), clica("BtOk"), oculto("EdtFilial"),
          clica("BtCancela")},
         {senhaIncorreta},
         "", "", ""},
        {"Sair in the branch stage leaves without a login",
         {digita("EdtUsuario", "BETO"), digita("EdtSenha", "X9"), clica("BtOk"), clica("BtCancela")},
         {},
         "", "", ""},
    };

    for (const CasoLogin& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only what the checks below read is reset. bSenha is left as it was: the last two cases
        // follow successful logins and expect false, so ChecaSenha itself has to turn it off.
        principal().vUsuario.clear();
        principal().vFilial.clear();
        usuarioMostrado_.clear();
        menus_ = 0;
        ScopedUi ui;
        const bool ok = login(ui, c.passos);

        QStringList esperadas;
        for (const char* m : c.mensagens)
            esperadas << u8(m);
        EXPECT_EQ(ui.texts(), esperadas);
        // Only entries of kind "message" have their caption and icon checked; other kinds pass
        // through here.
        for (const auto& m : ui.messages()) {
            if (m.kind == QLatin1String("message")) {
                EXPECT_EQ(m.caption, u8("Atenção!"));
                EXPECT_EQ(m.icon, nvx::ui::Icon::Error);
            }
        }

        // An empty expected user stands for a dialog left without a login, and the expected branch
        // and name are then empty too.
        const bool entra = *c.usuario != '\0';
        EXPECT_EQ(ok, entra);
        EXPECT_EQ(principal().bSenha, entra);
        EXPECT_EQ(principal().vUsuario, u8(c.usuario));
        EXPECT_EQ(principal().vFilial, u8(c.filial));
        if (entra) {
            EXPECT_EQ(principal().vInstituicao, u8(c.instituicao));
            EXPECT_EQ(DM->US["NOME"].asString(), u8(c.usuario)); // the rights read from now on
            EXPECT_EQ(DM->Empr["FILIAL"].asString(), u8(c.filial));
            EXPECT_EQ(usuarioMostrado_, QStringList{u8(c.usuario)});
            // Exactly one: the menu is built once for each login, not once for each OK.
            EXPECT_EQ(menus_, 1);
        } else {
            EXPECT_TRUE(usuarioMostrado_.isEmpty());
            EXPECT_EQ(menus_, 0);
        }
    }
}

// Enter in the user name moves to the password; Enter in the password confirms, and
// so does Enter in the branch once it is asked.
TEST_P(LoginTest, EnterConfirmsFromThePasswordAndFromTheBranch)
{
    // BETO picks 001 although his home branch is 002, so the final check shows that the choice was
    // read and not the preselected branch.
    const struct {
        const char* usuario;
        const char* senha;
        bool escolheFilial;
        const char* filial;
    } casos[] = {
        {"ANA", "SEGREDO", false, "001"},
        {"BETO", "X9", true, "001"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        ScopedUi ui;
        ui.onModal([&c](QDialog& d) {
            auto& usuario = drv::child<QLineEdit>(d, QStringLiteral("EdtUsuario"));
            auto& senha = drv::child<QLineEdit>(d, QStringLiteral("EdtSenha"));
            EXPECT_EQ(senha.echoMode(), QLineEdit::Password);
            usuario.setFocus();
            QTest::keyClicks(&usuario, QString::fromLatin1(c.usuario));
            QTest::keyClick(&usuario, Qt::Key_Return);
            // The dialog's own focusWidget() remembers the focused child even if the window system
            // has not made the window active.
            EXPECT_EQ(d.focusWidget(), &senha);
            QTest::keyClicks(&senha, QString::fromLatin1(c.senha));
            QTest::keyClick(&senha, Qt::Key_Return);
            if (c.escolheFilial) {
                // With several branches the first Enter only reveals the combo box; the dialog has
                // to stay open for the choice.
                EXPECT_TRUE(d.isVisible());
                auto& filial = drv::child<QComboBox>(d, QStringLiteral("EdtFilial"));
                EXPECT_TRUE(filial.isVisibleTo(&d));
                drv::setText(d, QStringLiteral("EdtFilial"), QStringLiteral("001 - MATRIZ"));
                filial.setFocus();
                // Key_Enter is the key of the numeric pad, Key_Return above the main one; both
                // have to confirm.
                QTest::keyClick(&filial, Qt::Key_Enter);
            }
            // Checked before the handler returns, so it was the key press that closed the dialog
            // and not the end of the handler.
            EXPECT_FALSE(d.isVisible());
            return -1;
        });
        EXPECT_TRUE(ChecaSenha());
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(principal().vUsuario, QString::fromLatin1(c.usuario));
        EXPECT_EQ(principal().vFilial, QString::fromLatin1(c.filial));
    }
}

// The login loads the working branch's salespeople, boleto set-up and this
// workstation's row, with the rights of the user who logged in.
TEST_P(LoginTest, LoadsTheBranchDataAndTheUsersRights)
{
    auto vendedor = [this](const char* codigo, const char* filial, bool ativo) {
        conn().exec(QStringLiteral("insert into VENDEDOR (CODIGO, FILIAL, ATIVO) values (?, ?, ?)"),
                    {u8(codigo), u8(filial), ativo});
    };
    // Only V1 and V4 are both active and of branch 002. V2 fails on the active flag and V3 on the
    // branch, so each condition has a row that would show its absence.
    vendedor("V1", "002", true);
    vendedor("V2", "002", false);
    vendedor("V3", "001", true);
    vendedor("V4", "002", true);
    for (const char* f : {"001", "002"})
        conn().exec(QStringLiteral("insert into CONFIGBOL (CODIGO, FILIAL) values (?, ?)"),
                    {QString(QStringLiteral("B") + u8(f)), u8(f)});
    // ADMIN is granted on top of PESQ, which the fixture gives to each user.
    conn().exec(QStringLiteral("update US set ADMIN = ? where NOME = ?"), {true, QStringLiteral("BETO")});

    ScopedUi ui;
    ASSERT_TRUE(login(ui, {digita("EdtUsuario", "BETO"), digita("EdtSenha", "X9"), clica("BtOk"),
                           clica("BtOk")}));

    QStringList codigos;
    for (DM->Vendedor.first(); !DM->Vendedor.eof(); DM->Vendedor.next())
        codigos << DM->Vendedor["CODIGO"].asString();
    // Sorted because the order in which the database returns the rows is not part of the check.
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("V1"), QStringLiteral("V4")}));
    EXPECT_EQ(DM->SetBol.recordCount(), 1);
    EXPECT_EQ(DM->SetBol["CODIGO"].asString(), QStringLiteral("B002"));
    ASSERT_EQ(DM->CFG.recordCount(), 1);
    // Value 2 is this workstation on branch 002. A lookup by branch alone could give 4, and one by
    // workstation alone 1 or 3.
    EXPECT_EQ(DM->CFG["TIPO_MENU"].asInteger(), 2);
    // The row was already loaded when the menu callback ran, not only by the end of the login.
    EXPECT_EQ(tipoMenuVisto_, 2);
    EXPECT_EQ(principal().vTipoMenu, 2); // the workstation row was copied after the dialog
    // The scratch row behind the branch selector is never written.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from AXLKP")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select FILIAL from AXLKP")).toString(), QStringLiteral("003"));
    // The branch list leaves out the working branch, here BETO's 002.
    EXPECT_EQ(DM->Filial.filter(), QStringLiteral("codigo<>'002'"));
    EXPECT_TRUE(DM->Filial.filtered());

    // The rights are the logged-in user's, whatever the case of the column name.
    EXPECT_TRUE(TFrmSenha::Ativo(QStringLiteral("admin")));
    EXPECT_TRUE(TFrmSenha::Ativo(QStringLiteral("PESQ")));
    // VCLI was not set when the user was inserted, so it counts as not granted.
    EXPECT_FALSE(TFrmSenha::Ativo(QStringLiteral("VCLI")));
    // A name that is no column raises an error instead of answering false, so a misspelt right
    // cannot pass for a denied one.
    EXPECT_THROW(TFrmSenha::Ativo(QStringLiteral("NAO_EXISTE")), nvx::db::DbError);
}

// A login on a workstation with no CFG row still succeeds and builds the menu once; the builder
// then finds the dataset empty and the callback records -1.
TEST_P(LoginTest, WithoutAWorkstationRowTheMenuIsBuiltFromNoRow)
{
    conn().exec(QStringLiteral("delete from CFG"));
    ScopedUi ui;
    ASSERT_TRUE(login(ui, {digita("EdtUsuario", "ANA"), digita("EdtSenha", "SEGREDO"), clica("BtOk")}));
    EXPECT_EQ(menus_, 1);
    EXPECT_EQ(tipoMenuVisto_, -1);
}

// A user without a password (the support user of a new installation) chooses it at
// the first login, typed twice on one dialog owned by the login and modal over it.
struct CasoPrimeiraSenha {
    const char* nome;
    // nullptr means the definition dialog is cancelled with nothing typed.
    const char* senha;
    const char* confirmacao;
    const char* mensagem; // nullptr when the password is set
};

// Each case runs twice, with SENHA null and with SENHA empty, because both have to lead to the
// definition dialog. Two handlers are queued: the first is for the login, and its click on BtOk
// opens the second dialog, whose handler runs before that click returns.
TEST_P(LoginTest, FirstLoginSetsThePasswordTypedTwice)
{
    const std::vector<CasoPrimeiraSenha> casos = {
        {"two different texts", "nova1", "nova2", "A senha e a confirmação são diferentes"},
        {"a blank password", "  ", "  ", "A senha deve ser incluída"},
        {"the dialog cancelled", nullptr, nullptr, nullptr},
        {"the same text, typed in another case", "nova1", "NOVA1", nullptr},
    };
    for (const bool nulo : {true, false}) {
        for (const CasoPrimeiraSenha& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (nulo ? ", SENHA null" : ", SENHA empty"));
            // The user is created anew in each round, since a successful case leaves a password
            // behind and the next login would then ask for it.
            conn().exec(QStringLiteral("delete from US where NOME = 'SUPORTE'"));
            usuario("SUPORTE", nullptr, "001", false);
            if (!nulo)
                conn().exec(QStringLiteral("update US set SENHA = '' where NOME = 'SUPORTE'"));
            // Closed so that the login reads the row just inserted and not one kept from the
            // previous round.
            DM->US.close();
            principal().vUsuario.clear();

            // A password is expected to be set only when one is typed and no message is foreseen.
            // The cancelled case has no message either, hence the test on senha.
            const bool define = c.senha && !c.mensagem;
            ScopedUi ui;
            QDialog* login = nullptr;
            ui.onModal([&](QDialog& d) {
                // Stored for the second handler, which runs while this one is still in its click
                // and compares the address with its parent.
                login = &d;
                drv::setText(d, QStringLiteral("EdtUsuario"), QStringLiteral("SUPORTE"));
                drv::click(d, QStringLiteral("BtOk"));
                // Back in the login: left without logging in when nothing was set.
                if (d.isVisible())
                    drv::click(d, QStringLiteral("BtCancela"));
                return -1;
            });
            ui.onModal([&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), u8("Definição de Senha"));
                EXPECT_EQ(d.parentWidget(), login);
                EXPECT_EQ(d.windowModality(), Qt::WindowModal);
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(drv::text(d, QStringLiteral("LblUsuario")), QStringLiteral("SUPORTE"));
                // There is no password yet, so the field for the current one stays hidden.
                EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("EdtAtual")).isVisibleTo(&d));
                if (!c.senha) {
                    drv::click(d, QStringLiteral("BtCancela"));
                    return -1;
                }
                drv::setText(d, QStringLiteral("EdtSenha"), u8(c.senha));
                drv::setText(d, QStringLiteral("EdtConf"), u8(c.confirmacao));
                drv::click(d, QStringLiteral("BtOk"));
                // After a message the dialog is still open with nothing set, so it has to be
                // cancelled to get back to the login.
                if (c.mensagem)
                    drv::click(d, QStringLiteral("BtCancela"));
                return -1;
            });
            const bool ok = ChecaSenha();
            EXPECT_EQ(ui.texts(), c.mensagem ? QStringList{u8(c.mensagem)} : QStringList{});
            EXPECT_EQ(ok, define);

            const QVariant gravada = senhaGravada("SUPORTE");
            if (!define) {
                // Covers both starting values, as null and the empty string both read as an empty
                // text.
                EXPECT_TRUE(gravada.toString().isEmpty());
                EXPECT_TRUE(principal().vUsuario.isEmpty());
                continue;
            }
            EXPECT_EQ(principal().vUsuario, QStringLiteral("SUPORTE"));
            EXPECT_FALSE(gravada.toString().contains(QStringLiteral("NOVA1"), Qt::CaseInsensitive));
            // The password was typed as "nova1", and the upper-case form verifies against the
            // stored hash.
            EXPECT_TRUE(ConfereSenha(QStringLiteral("NOVA1"), gravada.toString()));
            // The open dataset has to hold the new hash too, not only the table.
            EXPECT_EQ(DM->US["SENHA"].asString(), gravada.toString());
        }
    }
}
// Steps run against the program's real dialogs, each once the window it expects is
// the modal window in front. Every step is its own timer, so that a step that opens
// a dialog (and waits in its modal run) leaves the next one free to run there. A
// script that stalls closes every dialog left and fails.
class Roteiro {
public:
    // Inside this class the name hides the Passo used by executa.
    struct Passo {
        // Says whether the modal window in front is the one this step waits for; it is asked again
        // at each tick until it is.
        std::function<bool(QWidget&)> pronto;
        std::function<void(QWidget&)> acao;
    };
    // The first tick is scheduled here, so the script has to exist before the call that opens the
    // first dialog; nothing runs until an event loop does.
    explicit Roteiro(std::vector<Passo> passos) : passos_(std::move(passos)) { agenda(); }
    bool cumprido() const { return proximo_ == passos_.size(); }

private:
    void agenda()
    {
        QTimer::singleShot(10, &contexto_, [this] { tick(); });
    }
    void tick()
    {
        if (cumprido())
            return;
        QWidget* frente = QApplication::activeModalWidget();
        // Counts ticks since the last step performed. At 10 ms each, 500 ticks give a window about
        // five seconds to appear.
        if (++espera_ > 500) {
            ADD_FAILURE() << "roteiro parado no passo " << proximo_;
            // Ends the script, so later ticks do nothing; the failure is already recorded. The
            // loop below rejects the front dialog, which brings up the one under it, until no
            // modal dialog is left and the blocked call can return.
            proximo_ = passos_.size();
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
            return;
        }
        if (!frente || !passos_[proximo_].pronto(*frente)) {
            agenda();
            return;
        }
        espera_ = 0;
        // The index moves on and the next tick is scheduled before the action, because an action
        // that opens a dialog does not return until that dialog closes. Were the order reversed,
        // nothing would drive the new dialog. The reference stays valid as passos_ does not change
        // after construction.
        Passo& p = passos_[proximo_++];
        agenda();
        p.acao(*frente);
    }

    std::vector<Passo> passos_;
    size_t proximo_ = 0;
    int espera_ = 0;
    QObject contexto_; // the pending step dies with the script
};

// Types real key presses, so the dialog's own key handling takes part. It adds to what the field
// holds and does not clear it first.
void digitaEConfirma(QWidget& janela, const char* campo, const char* texto)
{
    auto& e = drv::child<QLineEdit>(janela, QString::fromLatin1(campo));
    e.setFocus();
    QTest::keyClicks(&e, QString::fromLatin1(texto));
    QTest::keyClick(&e, Qt::Key_Return);
}

// The real modal runs: the definition dialog and its message come in front of the
// login window, which is kept on top, belong to the window below them, are modal and
// kept on top as well; Enter alone takes the user from the name to the password set.
TEST_P(LoginTest, TheFirstLoginsDialogsComeInFrontOfTheLoginWindow)
{
    usuario("SUPORTE", nullptr, "001", false);
    // With no scripted UI in place the dialogs run their own modal loops, and Roteiro drives them
    // in place of onModal.
    nvx::ui::setUi(nullptr);
    const auto nome = [](QWidget& w, const char* n) { return w.objectName() == QLatin1String(n); };
    const auto naFrente = [](QWidget& w, QWidget* dono) {
        EXPECT_EQ(w.parentWidget(), dono) << w.objectName().toStdString();
        EXPECT_NE(w.windowModality(), Qt::NonModal) << w.objectName().toStdString();
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << w.objectName().toStdString();
        EXPECT_TRUE(w.isVisible());
    };
    // Each pointer is filled by the step that first meets the window and read by later steps, so
    // the order of the steps matters.
    QWidget* login = nullptr;
    QWidget* definicao = nullptr;
    QString aviso;
    // Windows in order: FrmSenha, FrmAltSen, the message about the different texts, then the same
    // FrmAltSen again.
    Roteiro roteiro({
        {[&](QWidget& w) { return nome(w, "FrmSenha"); },
         [&](QWidget& w) {
             login = &w;
             EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
             digitaEConfirma(w, "EdtUsuario", "suporte");
             EXPECT_EQ(w.focusWidget(), &drv::child<QWidget>(w, QStringLiteral("EdtSenha")));
             // The password is left empty; for a user who has none, this Enter leads to the
             // definition dialog.
             QTest::keyClick(w.focusWidget(), Qt::Key_Return);
         }},
        {[&](QWidget& w) { return nome(w, "FrmAltSen"); },
         [&](QWidget& w) {
             definicao = &w;
             naFrente(w, login);
             digitaEConfirma(w, "EdtSenha", "nova1");
             EXPECT_EQ(w.focusWidget(), &drv::child<QWidget>(w, QStringLiteral("EdtConf")));
             digitaEConfirma(w, "EdtConf", "nova2");
         }},
        {[&](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
         [&](QWidget& w) {
             naFrente(w, definicao);
             auto& box = static_cast<QMessageBox&>(w);
             aviso = box.text();
             box.buttons().value(0)->click();
         }},
        {[&](QWidget& w) { return &w == definicao; },
         [&](QWidget& w) {
             // The waiting condition compares addresses, so it is the same dialog that was open
             // under the message. As typing only adds text, the result is "nova1" only if the
             // earlier entries were cleared or are replaced.
             digitaEConfirma(w, "EdtSenha", "nova1");
             digitaEConfirma(w, "EdtConf", "nova1");
         }},
    });
    EXPECT_TRUE(ChecaSenha());
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(aviso, u8("A senha e a confirmação são diferentes"));
    EXPECT_EQ(principal().vUsuario, QStringLiteral("SUPORTE"));
    EXPECT_TRUE(ConfereSenha(QStringLiteral("NOVA1"), senhaGravada("SUPORTE").toString()));
}

// The password chosen at the first login is the one asked from then on; no dialog
// at the next login.
TEST_P(LoginTest, APasswordSetAtFirstLoginIsTheOneAskedNextTime)
{
    // Three runs on one user, each with a ScopedUi in its own block, so no handler of one run is
    // left for the next: set "Abc7", fail with "ABC8", enter with "abc7".
    usuario("SUPORTE", nullptr, "001", false);
    {
        ScopedUi ui;
        nvx::testing::roteiroPrimeiroLogin(ui, QStringLiteral("SUPORTE"), QStringLiteral("Abc7"));
        ASSERT_TRUE(ChecaSenha());
    }
    // Makes the next login read the user again, so the check works on the hash that was stored.
    DM->US.close();
    {
        ScopedUi ui;
        EXPECT_FALSE(login(ui, {digita("EdtUsuario", "SUPORTE"), digita("EdtSenha", "ABC8"), clica("BtOk"),
                                clica("BtCancela")}));
        EXPECT_EQ(ui.texts(), QStringList{u8("Senha incorreta! Digite novamente.")});
    }
    {
        ScopedUi ui;
        EXPECT_TRUE(login(ui, {digita("EdtUsuario", "SUPORTE"), digita("EdtSenha", "abc7"), clica("BtOk")}));
        EXPECT_TRUE(ui.texts().isEmpty());
    }
}

// Tests written with TEST_P run only once the suite is instantiated; this supplies the databases.
NVX_INSTANTIATE_DB_TEST(LoginTest);

} // namespace
