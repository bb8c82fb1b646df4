/*
 * Drives the user rights screen, the password change and the about box against a test database,
 * and compares what the screens show with what the US table then holds. Each test starts from the
 * same three users, logs one in with entra(), works the widgets directly and reads the row back.
 * ScopedUi stands in for the message boxes and gives back the texts shown, so a refusal is proved
 * by its exact message together with an unchanged row. The program restart is replaced by a
 * counter.
 */
#include "core/principal/tests/janelatest.h"

#include "core/admin/tfrmaltsen.h"
#include "core/admin/tfrmdirus.h"
#include "core/admin/usuarios.h"
#include "core/principal/comandosgerais.h"
#include "core/principal/reinicio.h"
#include "core/principal/senhas.h"
#include "core/principal/tfrmsobre.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::u8;

namespace {

// The users are ANA, an administrator with a mail signature; CAIO, who starts without rights; and
// SUPORTE, who starts with USUARIO only. The passwords of ANA and CAIO are the name followed by 1.
class AdminTest : public nvx::core::testes::JanelaTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the statements below need its connection.
        JanelaTest::SetUp();
        todosOsDireitos("ANA");
        conn().exec(QStringLiteral("update US set ADMIN = ?, SENHA = ?, EMAIL = ?, NOME_EMAIL = ? where NOME = ?"),
                    {true, GeraHashSenha(QStringLiteral("ANA1")), QStringLiteral("ana@livraria.com.br"),
                     QStringLiteral("Ana"), QStringLiteral("ANA")});
        usuario("CAIO", {});
        conn().exec(QStringLiteral("update US set SENHA = ?, NOME_EMAIL = ?, TEL_EMAIL = ? where NOME = ?"),
                    {GeraHashSenha(QStringLiteral("CAIO1")), QStringLiteral("Caio Prado"),
                     QStringLiteral("1133334444"), QStringLiteral("CAIO")});
        usuario("SUPORTE", {QStringLiteral("USUARIO")});
        // Counts the restarts instead of carrying them out, which would end the test program.
        defineReinicio([this] { ++reinicios_; });
    }
    void TearDown() override
    {
        // The callback holds `this`, so it has to go before the fixture does.
        defineReinicio(nullptr);
        JanelaTest::TearDown();
    }

    QVariant coluna(const char* nome, const char* col)
    {
        // A column name cannot be a bound parameter, so it is joined to the text; the user's name
        // is bound.
        return conn().scalar(QStringLiteral("select ") + u8(col) + QStringLiteral(" from US where NOME = ?"),
                             {u8(nome)});
    }
    bool direito(const char* nome, const char* col)
    {
        const QVariant v = coluna(nome, col);
        // A column that is null counts as a right not given, so a test that needs to tell null
        // from false reads coluna() itself.
        return !v.isNull() && nvx::db::Field::toBool(v);
    }
    // The whole row, to show that nothing of it changed.
    QVariantMap linha(const char* nome) { return LeUsuario(conn(), u8(nome)); }

    static QCheckBox* caixa(TFrmDirUS& f, const char* nome)
    {
        auto* c = f.findChild<QCheckBox*>(QString::fromLatin1(nome));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    static void seleciona(const char* nome) { ASSERT_TRUE(DM->US.locate(QStringLiteral("NOME"), u8(nome))); }

    // The rights screen of the user logged in, on `alvo`, being changed.
    void altera(TFrmDirUS& f, const char* alvo)
    {
        seleciona(alvo);
        f.Alterar();
        ASSERT_TRUE(f.NaFicha());
    }

    int reinicios_ = 0;
};

// ---------------------------------------------------------------------------------
// The rights screen

TEST_P(AdminTest, SalesGroupTicksItsRightsButNotTheNestedReturnsGroup)
{
    entra("ANA");
    // Kept to show after the save that the stored hash was not generated again.
    const QString senha = coluna("CAIO", "SENHA").toString();
    TFrmDirUS f;
    // On the list page a group click changes nothing.
    caixa(f, "VENDAS")->click();
    EXPECT_FALSE(caixa(f, "PESQ")->isChecked());

    // The same click as above, now on an open record, where it does reach the boxes of the group.
    altera(f, "CAIO");
    caixa(f, "VENDAS")->click();
    for (const char* c : {"PESQ", "VCLI", "EXAME", "RESERVA", "ORC", "VDEF", "VDEXA", "EXPED", "LISTA"})
        EXPECT_TRUE(caixa(f, c)->isChecked()) << c;
    // These stay unticked although the group was clicked: the returns group and its rights have to
    // be given on purpose.
    for (const char* c : {"VD_DEV", "DVENDA", "DEXAME", "TROCAPROD", "RETSIMBCSG"})
        EXPECT_FALSE(caixa(f, c)->isChecked()) << c;
    // The two boxes of BOL are one right.
    caixa(f, "BOL2")->click();
    EXPECT_TRUE(caixa(f, "BOL")->isChecked());
    {
        // The inner block limits the capture to this one save.
        ScopedUi ui;
        f.Confirmar();
        EXPECT_TRUE(ui.messages().empty()) << ui.lastText().toStdString();
    }
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(f.vUSAlterado, QStringLiteral("CAIO"));
    // REMEF was not among the boxes looked at above; here it is checked in the stored row. BOL was
    // ticked through its second box.
    for (const char* c : {"PESQ", "REMEF", "LISTA", "BOL"})
        EXPECT_TRUE(direito("CAIO", c)) << c;
    for (const char* c : {"VD_DEV", "DVENDA", "ADMIN"})
        EXPECT_FALSE(direito("CAIO", c)) << c;
    // Rights only: the password and the e-mail signature stay as they were.
    EXPECT_EQ(coluna("CAIO", "SENHA").toString(), senha);
    EXPECT_EQ(coluna("CAIO", "NOME_EMAIL").toString(), QStringLiteral("Caio Prado"));
    EXPECT_EQ(coluna("CAIO", "TEL_EMAIL").toString(), QStringLiteral("1133334444"));
}

// The copy is opened with BtnVisualizar on ANA, given a new name and saved; the test then sorts
// what came along from what did not.
TEST_P(AdminTest, CopyOfAnAdministratorKeepsTheRightsButNotTheBranchPasswordOrMail)
{
    conn().exec(QStringLiteral("insert into EMPRESA (FILIAL, NOME) values (?, ?)"),
                {QStringLiteral("002"), QStringLiteral("LOJA SUL")});
    // ANA is moved to 002 so that a branch copied from her could be told apart from the 001 the
    // new user must get.
    conn().exec(QStringLiteral("update US set FILIAL = ? where NOME = ?"), {QStringLiteral("002"), QStringLiteral("ANA")});
    entra("ANA");
    TFrmDirUS f;
    seleciona("ANA");
    f.BtnVisualizar->click();
    ASSERT_TRUE(f.NaFicha());
    // The name can be typed because this is a new user, and the password box starts empty because
    // the copied row's password does not come along.
    EXPECT_TRUE(f.EdtNome->isEnabled());
    EXPECT_TRUE(f.EdtSenha->text().isEmpty());
    EXPECT_TRUE(f.ADMIN->isChecked());
    EXPECT_EQ(f.EdtFilial->currentData().toString(), QStringLiteral("001"));
    EXPECT_EQ(f.LblFilial->text(), QStringLiteral("LIVRARIA CENTRAL"));
    f.EdtNome->setText(QStringLiteral("DORA"));
    {
        ScopedUi ui;
        f.Confirmar();
        // Without a password the copy is refused and stays open, so the same record can be
        // completed and confirmed again below.
        EXPECT_EQ(ui.texts(), QStringList{u8("A senha deve ser incluída")});
        EXPECT_TRUE(f.NaFicha());
    }
    EXPECT_TRUE(linha("DORA").isEmpty());
    f.EdtSenha->setText(QStringLiteral("DORA1"));
    f.EdtConf->setText(QStringLiteral("DORA1"));
    f.Confirmar();
    EXPECT_TRUE(direito("DORA", "ADMIN"));
    EXPECT_TRUE(direito("DORA", "SQL_"));
    EXPECT_EQ(coluna("DORA", "FILIAL").toString(), QStringLiteral("001"));
    // Null rather than ANA's address: the signature belongs to the person and not to the set of
    // rights.
    EXPECT_TRUE(coluna("DORA", "EMAIL").isNull());
    EXPECT_TRUE(coluna("DORA", "NOME_EMAIL").isNull());
    EXPECT_TRUE(ConfereSenha(QStringLiteral("DORA1"), coluna("DORA", "SENHA").toString()));
}

TEST_P(AdminTest, BadInputKeepsTheRecordOpenAndWritesNothing)
{
    entra("ANA");
    TFrmDirUS f;
    const QVariantMap antes = linha("CAIO");
    // Each case breaks one rule and satisfies the others, so the single message expected shows
    // which check refused it.
    struct Caso {
        const char* nome;
        const char* senha;
        const char* conf;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"  ", "X", "X", "O Nome do usuário deve ser preenchido"},
        {"EVA", "  ", "  ", "A senha deve ser incluída"},
        {"EVA", "X1", "X2", "A senha e a confirmação são diferentes"},
        // The name taken: the application handler's duplicate-key message.
        {"CAIO", "X", "X", "Duplicidade de Chaves"},
    };
    for (const Caso& c : casos) {
        f.BtnIncluir->click();
        f.EdtNome->setText(u8(c.nome));
        f.EdtSenha->setText(u8(c.senha));
        f.EdtConf->setText(u8(c.conf));
        // Built anew for each case, so the texts compared belong to this confirmation alone.
        ScopedUi ui;
        f.BtnConfirmar->click();
        EXPECT_EQ(ui.texts(), QStringList{u8(c.mensagem)}) << c.mensagem;
        EXPECT_TRUE(f.NaFicha()) << c.mensagem;
        // Closes the record that the refusal left open, so that the next case can start a new one.
        f.BtnCancelar->click();
    }
    EXPECT_TRUE(linha("EVA").isEmpty());
    // The whole row is compared, because the last case used CAIO's name and must not have written
    // over him.
    EXPECT_EQ(linha("CAIO"), antes);
    // A branch must be chosen.
    f.BtnIncluir->click();
    f.EdtNome->setText(QStringLiteral("EVA"));
    // No branch is selected and no password is typed for this record, yet the only message is the
    // one about the branch.
    f.EdtFilial->setCurrentIndex(-1);
    ScopedUi ui;
    f.BtnConfirmar->click();
    EXPECT_EQ(ui.texts(), QStringList{u8("A filial deve ser selecionada")});
}

TEST_P(AdminTest, TheSupportUserIsHiddenUnchangeableByOthersAndNeverDeleted)
{
    // Written in lower case while the user is SUPORTE, so the comparison has to ignore case.
    nvx::installSettings().set(QStringLiteral("Suporte/Usuario"), QStringLiteral("suporte"));
    entra("ANA");
    {
        // The screen lives only in this block, because the checks after it are about what closing
        // leaves behind.
        TFrmDirUS f;
        EXPECT_FALSE(DM->US.locate(QStringLiteral("NOME"), QStringLiteral("SUPORTE")));
        // Called without the screen: the refusal must come from the functions that write, not only
        // from the row being hidden.
        EXPECT_THROW(AlteraUsuario(conn(), {QStringLiteral("SUPORTE"), QStringLiteral("001"), {}, {}},
                                   linha("SUPORTE"), QStringLiteral("ANA")),
                     RecusaUsuario);
        EXPECT_THROW(ExcluiUsuario(conn(), QStringLiteral("SUPORTE"), QStringLiteral("ANA")), RecusaUsuario);
    }
    // Closing puts the current row back on the logged-in user, without the filter.
    EXPECT_EQ(DM->US.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ANA"));
    EXPECT_TRUE(DM->US.locate(QStringLiteral("NOME"), QStringLiteral("SUPORTE")));

    // Logged in as himself, the support user appears in the list and can be selected, but deletion
    // is still refused.
    entra("SUPORTE");
    TFrmDirUS f;
    seleciona("SUPORTE");
    ScopedUi ui;
    f.BtnExcluir->click();
    EXPECT_EQ(ui.texts(), QStringList{u8("Não é possível excluir este usuário")});
    EXPECT_FALSE(linha("SUPORTE").isEmpty());
    // He changes himself.
    altera(f, "SUPORTE");
    caixa(f, "PESQ")->click();
    f.Confirmar();
    EXPECT_TRUE(direito("SUPORTE", "PESQ"));
}

// A user who keeps users but is no administrator grants only what he has, and
// changes or deletes only users within his own rights.
TEST_P(AdminTest, EachEscalationIsRefusedWithTheDatabaseUnchanged)
{
    // BETO holds USUARIO, which lets him open the screen, and PESQ, the one right he can hand on
    // below; VCLI and ADMIN are missing on purpose.
    usuario("BETO", {QStringLiteral("UTIL"), QStringLiteral("USUARIO"), QStringLiteral("PESQ")});
    entra("BETO");
    const QVariantMap ana = linha("ANA");
    const QVariantMap caio = linha("CAIO");
    TFrmDirUS f;

    // Confirms, expects exactly one message and cancels, so that each attempt starts from a closed
    // record.
    const auto confirma = [&f](const QString& esperado) {
        ScopedUi ui;
        f.BtnConfirmar->click();
        EXPECT_EQ(ui.texts(), QStringList{esperado});
        f.BtnCancelar->click();
    };
    altera(f, "CAIO");
    caixa(f, "VCLI")->click();
    confirma(u8("Você não pode conceder direitos que não possui."));
    altera(f, "CAIO");
    caixa(f, "ADMIN")->click();
    confirma(u8("Você não pode conceder direitos que não possui."));
    altera(f, "ANA");
    // PESQ is a right BETO has, so this refusal can only come from ANA being an administrator.
    caixa(f, "PESQ")->click();
    confirma(u8("Somente um administrador pode alterar este usuário."));
    // A password reset of an administrator is a change too.
    altera(f, "ANA");
    f.EdtSenha->setText(QStringLiteral("NOVA"));
    f.EdtConf->setText(QStringLiteral("NOVA"));
    confirma(u8("Somente um administrador pode alterar este usuário."));
    // Copying an administrator makes a new one.
    seleciona("ANA");
    f.BtnVisualizar->click();
    f.EdtNome->setText(QStringLiteral("FABIO"));
    f.EdtSenha->setText(QStringLiteral("F"));
    f.EdtConf->setText(QStringLiteral("F"));
    confirma(u8("Você não pode conceder direitos que não possui."));
    {
        seleciona("ANA");
        ScopedUi ui;
        // Answers the confirmation question in advance, so the deletion is really attempted; the
        // refusal is then the last text.
        ui.answer(nvx::ui::Yes);
        f.BtnExcluir->click();
        EXPECT_EQ(ui.lastText(), u8("Somente um administrador pode alterar este usuário."));
    }
    EXPECT_EQ(linha("ANA"), ana);
    EXPECT_EQ(linha("CAIO"), caio);
    EXPECT_TRUE(linha("FABIO").isEmpty());

    // Within his own rights he may.
    altera(f, "CAIO");
    // The counterpart of the refusals: PESQ is his own right and CAIO has nothing beyond it, so
    // the change, the password and the deletion all go through.
    caixa(f, "PESQ")->click();
    f.EdtSenha->setText(QStringLiteral("C2"));
    f.EdtConf->setText(QStringLiteral("C2"));
    {
        ScopedUi ui;
        f.BtnConfirmar->click();
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_TRUE(direito("CAIO", "PESQ"));
    EXPECT_TRUE(ConfereSenha(QStringLiteral("C2"), coluna("CAIO", "SENHA").toString()));
    seleciona("CAIO");
    ScopedUi ui;
    ui.answer(nvx::ui::Yes);
    f.BtnExcluir->click();
    EXPECT_TRUE(linha("CAIO").isEmpty());
}

TEST_P(AdminTest, ASaveAfterAnotherWorkstationSavedTheUserWritesNothing)
{
    // Read before the update below, so it plays the row a screen loaded before another workstation
    // saved.
    const QVariantMap lido = linha("CAIO");
    conn().exec(QStringLiteral("update US set PESQ = ? where NOME = ?"), {true, QStringLiteral("CAIO")});
    const QVariantMap antes = linha("CAIO");
    QVariantMap direitos{{QStringLiteral("VCLI"), true}};
    try {
        AlteraUsuario(conn(), {QStringLiteral("CAIO"), QStringLiteral("001"), QStringLiteral("NOVA"), direitos}, lido,
                      QStringLiteral("ANA"));
        // Reached only when nothing was thrown, which would mean that the newer row was written
        // over.
        ADD_FAILURE() << "gravou por cima";
    } catch (const RecusaUsuario& r) {
        EXPECT_TRUE(r.mensagem().contains(u8("alterado em outra estação")));
    }
    EXPECT_EQ(linha("CAIO"), antes);

    // On the screen: the message, and the record stays open with nothing written.
    entra("ANA");
    TFrmDirUS f;
    altera(f, "CAIO");
    caixa(f, "VCLI")->click();
    // Changes the row while the screen has it open. The branch is no right, so the comparison has
    // to cover more than the rights columns.
    conn().exec(QStringLiteral("update US set FILIAL = ? where NOME = ?"), {QStringLiteral("002"), QStringLiteral("CAIO")});
    const QVariantMap outra = linha("CAIO");
    ScopedUi ui;
    f.BtnConfirmar->click();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.lastText().contains(u8("alterado em outra estação")));
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(linha("CAIO"), outra);
    // Left empty because nothing was saved; after a good save it holds the name of the user
    // changed.
    EXPECT_TRUE(f.vUSAlterado.isEmpty());
}

// The command: own rights saved restart the program, another's do not.
TEST_P(AdminTest, SavingOnesOwnRightsRestartsTheProgram)
{
    entra("ANA");
    // Runs the real menu command: the handler plays the user inside the modal screen, and the
    // texts returned include what the command shows after the screen closes.
    const auto salva = [this](const char* alvo) {
        ScopedUi ui;
        ui.onModal([this, alvo](QDialog& d) {
            auto& f = static_cast<TFrmDirUS&>(d);
            altera(f, alvo);
            f.BtnConfirmar->click();
            return int(nvx::ui::mrOk);
        });
        MnuUsuariosClick();
        return ui.texts();
    };
    EXPECT_TRUE(salva("CAIO").isEmpty());
    EXPECT_EQ(reinicios_, 0);
    EXPECT_EQ(salva("ANA"), QStringList{u8("O Usuário atual foi alterado e o sistema será reiniciado.")});
    EXPECT_EQ(reinicios_, 1);
    // After saving and closing, the current row is again the one of the user logged in.
    EXPECT_EQ(DM->US.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ANA"));

    // Without the right the screen does not open.
    entra("CAIO");
    ScopedUi ui;
    MnuUsuariosClick();
    EXPECT_EQ(ui.texts(), QStringList{u8("Usuário sem permissão para esta rotina.")});
}

// ---------------------------------------------------------------------------------
// The password change

TEST_P(AdminTest, PasswordChangeChecksTheCurrentOneAndTouchesOnlyTheUsersRow)
{
    // The name begins with CAIO, so an update that matched by the beginning of the name would
    // touch this row too.
    usuario("CAIOBA", {});
    const QString outra = GeraHashSenha(QStringLiteral("OUTRA"));
    conn().exec(QStringLiteral("update US set SENHA = ?, NSENHA = ? where NOME = ?"),
                {outra, true, QStringLiteral("CAIOBA")});
    conn().exec(QStringLiteral("update US set NSENHA = ? where NOME = ?"), {true, QStringLiteral("CAIO")});
    entra("CAIO");
    const QString antes = coluna("CAIO", "SENHA").toString();
    TFrmAltSen f;
    EXPECT_EQ(f.LblUsuario->text(), QStringLiteral("CAIO"));
    EXPECT_FALSE(f.EdtAtual->isHidden());
    struct Caso {
        const char* atual;
        const char* nova;
        const char* conf;
        const char* mensagem;
    };
    // The first two cases carry the right current password and fail on the new one; the third is
    // the other way round.
    const Caso casos[] = {
        {"CAIO1", "   ", "   ", "A senha deve ser incluída"},
        {"CAIO1", "N1", "N2", "A senha e a confirmação são diferentes"},
        {"ERRADA", "N1", "N1", "Senha atual incorreta."},
    };
    for (const Caso& c : casos) {
        f.EdtAtual->setText(u8(c.atual));
        f.EdtSenha->setText(u8(c.nova));
        f.EdtConf->setText(u8(c.conf));
        ScopedUi ui;
        f.BtOk->click();
        EXPECT_EQ(ui.texts(), QStringList{u8(c.mensagem)});
        // No result is set, which means the dialog stays open after a refusal.
        EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
        EXPECT_EQ(coluna("CAIO", "SENHA").toString(), antes);
    }
    f.EdtAtual->setText(QStringLiteral("CAIO1"));
    // Blanks around and inside the password are kept: " N 1 " opens the account and "N 1" does
    // not, although an all-blank password was refused above.
    f.EdtSenha->setText(QStringLiteral(" N 1 "));
    f.EdtConf->setText(QStringLiteral(" N 1 "));
    f.BtOk->click();
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
    EXPECT_TRUE(ConfereSenha(QStringLiteral(" N 1 "), coluna("CAIO", "SENHA").toString()));
    EXPECT_FALSE(ConfereSenha(QStringLiteral("N 1"), coluna("CAIO", "SENHA").toString()));
    EXPECT_EQ(coluna("CAIOBA", "SENHA").toString(), outra);
}

TEST_P(AdminTest, AUserWithoutPasswordIsNotAskedTheCurrentOne)
{
    // With a null password there is nothing to compare the current one with, so its box is hidden
    // and the change goes through without it.
    conn().exec(QStringLiteral("update US set SENHA = NULL, NSENHA = ? where NOME = ?"), {true, QStringLiteral("CAIO")});
    entra("CAIO");
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<TFrmAltSen&>(d);
        EXPECT_TRUE(f.EdtAtual->isHidden());
        f.EdtSenha->setText(QStringLiteral("P"));
        f.EdtConf->setText(QStringLiteral("P"));
        f.BtOk->click();
        return -1;
    });
    TFrmAltSen::Executa();
    EXPECT_TRUE(ConfereSenha(QStringLiteral("P"), coluna("CAIO", "SENHA").toString()));
}

// ---------------------------------------------------------------------------------
// The about box

TEST_P(AdminTest, AboutBoxLinksOpenTheSupportAddressesFromTheSettings)
{
    nvx::installSettings().set(QStringLiteral("Suporte/Email"), QStringLiteral("suporte@norvane.com.br"));
    nvx::installSettings().set(QStringLiteral("Suporte/Site"), QStringLiteral("www.norvane.com.br"));
    std::vector<QUrl> abertos;
    // The opener is one shared function object; it is kept here and put back below, because the
    // replacement refers to a local list that ends with this test.
    auto antes = TFrmSobre::AbreEndereco();
    TFrmSobre::AbreEndereco() = [&abertos](const QUrl& u) {
        abertos.push_back(u);
        return false; // a failure shows nothing
    };
    {
        ScopedUi ui;
        TFrmSobre f;
        f.LblEmailClick();
        f.LblSiteClick();
        EXPECT_TRUE(ui.messages().empty());
    }
    TFrmSobre::AbreEndereco() = antes;
    // The size is asserted first, since the next lines index the list.
    ASSERT_EQ(abertos.size(), 2u);
    EXPECT_EQ(abertos[0].toString(), QStringLiteral("mailto:suporte@norvane.com.br"));
    // The setting has no scheme, and a URL read from it as it stands would have no host, so one
    // must have been added.
    EXPECT_EQ(abertos[1].host(), QStringLiteral("www.norvane.com.br"));
}

} // namespace

// The right to import access keys is a column of its own, false for a new user, on
// the screen with the others; the password check of the logged-in user upper-cases
// what is typed, as the login does.
TEST_P(AdminTest, KeyImportRightAndTheLoggedInUsersPassword)
{
    entra("ANA");
    {
        TFrmDirUS f;
        EXPECT_NE(caixa(f, "IMPCHAVE"), nullptr);
    }
    // Checked apart from direito(), which would also read a null as false.
    EXPECT_FALSE(coluna("CAIO", "IMPCHAVE").isNull());
    EXPECT_FALSE(direito("CAIO", "IMPCHAVE"));
    // The stored hash was made from ANA1, so this passes only when the typed text is put in upper
    // case first.
    EXPECT_TRUE(SenhaDoUsuarioLogado(QStringLiteral("ana1")));
    // The right password of another user is still refused: the check looks at the logged-in user
    // alone.
    EXPECT_FALSE(SenhaDoUsuarioLogado(QStringLiteral("CAIO1")));
    EXPECT_FALSE(SenhaDoUsuarioLogado(QString()));
    entra("CAIO");
    EXPECT_TRUE(SenhaDoUsuarioLogado(QStringLiteral("CAIO1")));
    EXPECT_FALSE(SenhaDoUsuarioLogado(QStringLiteral("ANA1")));
}

// Parameterised tests do not run until they are instantiated, so this line has to stay with the
// class.
NVX_INSTANTIATE_DB_TEST(AdminTest);
