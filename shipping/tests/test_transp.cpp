/*
 * Runs the carrier registry against a table of five carriers: as a picker for other screens, with
 * its name filter, on its record page and when deleting. The screen is modal, so a test hands its
 * steps to `ui.onModal` first, and they run while the opening call is waiting. The screen and the
 * tests work on the same table of the data module, which is why several checks come after the
 * closing: they show the state in which the next screen finds the table.
 */
#include "shipping/registrotelas.h"
#include "shipping/tfrmtransp.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace drv = nvx::testing;
using nvx::u8;

namespace {

class TranspTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The names are chosen for the filter: two begin with ROD, one holds an apostrophe,
        // doubled here as SQL asks, and one a percent sign.
        exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('00001', 'RAPIDO SUL'), "
                            "('00002', 'CORREIO NORTE'), ('00003', 'RODOVIARIO D''OESTE'), ('00004', 'FRETE 100% SEGURO'), "
                            "('00005', 'RODONAVES')"));
    }
    // The names the carrier table shows now.
    QStringList nomes()
    {
        QStringList r;
        nvx::db::Table& t = dm_->TRANSP;
        // Moves the cursor of the shared table and leaves it at the end.
        for (t.first(); !t.eof(); t.next())
            r << t[QStringLiteral("NOME")].asString();
        // Sorted, so that a comparison does not depend on the table's order; expected lists have
        // to be written in sorted order too.
        r.sort();
        return r;
    }
};

// Runs the registry with `passos` on its open screen, then closes it.
void naTela(nvx::testing::ScriptedUi& ui, std::function<void(nvx::shipping::TFrmTransp&)> passos)
{
    // Registered before showModal(), which does not return until the screen is closed.
    ui.onModal([&](QDialog& d) {
        // The cast is not checked at run time; it holds because the modal dialog opened here is
        // the TFrmTransp below.
        passos(static_cast<nvx::shipping::TFrmTransp&>(d));
        drv::click(d, QStringLiteral("BtnSair"));
        return -1;
    });
    // Local to the function, so the screen is already destroyed when a test goes on to its checks.
    nvx::shipping::TFrmTransp f;
    f.showModal();
}

TEST_P(TranspTest, PickerAnswersTheChosenCarrier)
{
    // escolheEmTela() finds the screen by its name, so the names have to be registered first.
    nvx::shipping::registraTelas();
    // Clears the registration from a destructor, so it happens however the test is left.
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    nvx::testing::ScopedUi ui;
    ui.onModal([](QDialog& d) {
        // Opened as a picker, the screen does not let the user add a carrier.
        EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("BtnIncluir")).isEnabled());
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        // Row 1 is the second one, CORREIO NORTE with code 00002; in order of name it would have
        // been the first.
        grade.setCurrentIndex(grade.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    const QVariantMap t = nvx::core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, nullptr, QStringLiteral("teste"));
    EXPECT_EQ(t.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("00002"));
    EXPECT_EQ(t.value(QStringLiteral("NOME")).toString(), QStringLiteral("CORREIO NORTE"));

    // A new opening gets its own steps; cancelling answers with an empty map.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnCancelar2"));
        return -1;
    });
    EXPECT_TRUE(nvx::core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, nullptr, QStringLiteral("teste")).isEmpty());

    // A carrier picked from a filtered list is the one answered, and the table is
    // whole again for the screens that follow.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("rodo"));
        drv::click(d, QStringLiteral("BtnFiltrar"));
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        EXPECT_EQ(grade.model()->rowCount(), 2);
        // Row 1 of the two filtered rows is RODONAVES, while row 1 of the whole table is CORREIO
        // NORTE, so an answer read from the wrong list would show.
        grade.setCurrentIndex(grade.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    const QVariantMap f = nvx::core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, nullptr, QStringLiteral("teste"));
    EXPECT_EQ(f.value(QStringLiteral("NOME")).toString(), QStringLiteral("RODONAVES"));
    EXPECT_EQ(nomes().size(), 5);
}

TEST_P(TranspTest, FilterByAPartOfTheNameAndBackToAllAfterClosing)
{
    nvx::testing::ScopedUi ui;
    // The filter ignores case and takes the text literally. In an SQL LIKE, % and _ are wildcards
    // and would match all five names; here % finds the one name that contains it and _ finds none.
    // An empty text brings everything back.
    const std::vector<std::pair<QString, QStringList>> casos{
        {QStringLiteral("ROD"), {u8("RODONAVES"), u8("RODOVIARIO D'OESTE")}},
        {QStringLiteral("d'oe"), {u8("RODOVIARIO D'OESTE")}},
        {QStringLiteral("100%"), {u8("FRETE 100% SEGURO")}},
        {QStringLiteral("%"), {u8("FRETE 100% SEGURO")}},
        {QStringLiteral("_"), {}},
        {QString(), {u8("CORREIO NORTE"), u8("FRETE 100% SEGURO"), u8("RAPIDO SUL"), u8("RODONAVES"),
                     u8("RODOVIARIO D'OESTE")}},
    };
    naTela(ui, [&](nvx::shipping::TFrmTransp& d) {
        // The cases run on one open screen, so each filter must replace the one before it and not
        // narrow it further.
        for (const auto& [texto, esperado] : casos) {
            drv::setText(d, QStringLiteral("EdtPesquisa"), texto);
            drv::click(d, QStringLiteral("BtnFiltrar"));
            EXPECT_EQ(nomes(), esperado) << texto.toStdString();
        }
        // Leaves a filter on while the screen closes, which is what gives the checks after the
        // closing something to prove.
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("RAPIDO"));
        drv::click(d, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(nomes(), QStringList{QStringLiteral("RAPIDO SUL")});
    });
    // Both the statement and the filter flag must be back to their plain state, or the next user
    // of the table would see RAPIDO SUL alone.
    EXPECT_EQ(dm_->TRANSP.sql(), QStringLiteral("select * from TRANSP"));
    EXPECT_FALSE(dm_->TRANSP.filtered());
    EXPECT_EQ(nomes().size(), 5) << "every carrier for the next screen";
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(TranspTest, RecordPageFieldsInTabOrderWithTheirCase)
{
    nvx::testing::ScopedUi ui;
    naTela(ui, [&](nvx::shipping::TFrmTransp& d) {
        const QStringList ordem{"DBCodigo", "DBNome", "DBEndereco", "DBBairro", "DBCep", "DBCidade", "DBEstado",
                                "DBTelCom", "DBRamal", "DBFax", "DBContato", "DBEmail", "DBCgc", "DBInscr", "DBObs"};
        QWidget* w = &drv::child<QLineEdit>(d, ordem.first());
        for (qsizetype i = 1; i < ordem.size(); ++i) {
            // The focus chain also passes through widgets that are not edits, so these are skipped
            // until the next QLineEdit. The chain is a ring, and the walk comes back to an edit at
            // the latest after one round.
            w = w->nextInFocusChain();
            while (w && !qobject_cast<QLineEdit*>(w))
                w = w->nextInFocusChain();
            // Returns from the lambda only; naTela() still clicks BtnSair, so the screen does not
            // stay open.
            ASSERT_TRUE(w);
            EXPECT_EQ(w->objectName(), ordem[i]);
        }
        EXPECT_EQ(drv::child<QLineEdit>(d, QStringLiteral("DBCodigo")).toolTip(),
                  u8("Digite o Código ou deixe em branco para GERAR"));
        EXPECT_EQ(drv::child<QLineEdit>(d, QStringLiteral("DBInscr")).toolTip(),
                  u8("Digite o RG, IE (Inscrição Estadual) ou Passaporte"));
        drv::click(d, QStringLiteral("BtnIncluir"));
        drv::setText(d, QStringLiteral("DBCodigo"), QStringLiteral("00009"));
        // Entered in lower case and the address below in mixed case: the database is then expected
        // to hold the name in capitals and the e-mail in small letters.
        drv::setText(d, QStringLiteral("DBNome"), QStringLiteral("expresso azul"));
        drv::setText(d, QStringLiteral("DBEmail"), QStringLiteral("Frete@Azul.COM"));
        drv::click(d, QStringLiteral("BtnConfirmar"));
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM TRANSP WHERE CODIGO='00009'")).toString(),
              QStringLiteral("EXPRESSO AZUL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EMAIL FROM TRANSP WHERE CODIGO='00009'")).toString(),
              QStringLiteral("frete@azul.com"));
}

// The message boxes of the tests, with a step run when the delete question is asked.
class UiComPasso : public nvx::testing::ScopedUi {
public:
    std::function<void()> aoPerguntar;
    // Runs the step before the base class gives its answer, so whatever the step changes is in
    // place by the time the screen receives the Yes. The text is compared exactly; other messages
    // pass straight through.
    nvx::ui::Button message(const QString& caption, const QString& text, nvx::ui::Icon icon, int buttons,
                            nvx::ui::Button padrao) override
    {
        if (aoPerguntar && text == u8("Confirma a exclusão do registro?"))
            aoPerguntar();
        return ScopedUi::message(caption, text, icon, buttons, padrao);
    }
};

// Tries carrier 00001 against each kind of row that may name it, then carrier 00002 with the use
// appearing in the middle of the deletion.
TEST_P(TranspTest, DeleteOnlyACarrierNobodyUses)
{
    const QString emUso = u8("Há movimentação com esta transportadora. Não é possível excluí-la");
    struct Caso {
        const char* nome;
        const char* uso;       // the row that names carrier 00001
        bool excluida;
    };
    // An operation, a customer or an invoice keeps the carrier; a supplier, TIPO F, does not. The
    // case that deletes has to stay last, because the others need 00001 to exist.
    const Caso casos[] = {
        {"operation", "INSERT INTO CTR (NPED, TRANSP) VALUES (1, '00001')", false},
        {"customer", "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TRANSP) VALUES ('C00001', 'C', 'ANA', '00001')", false},
        {"invoice", "INSERT INTO NFISCAL (NPED, NF, TRANSP) VALUES (7, 70, '00001')", false},
        {"supplier only", "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TRANSP) VALUES ('F00001', 'F', 'EDIT', '00001')",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString::fromLatin1(c.uso));
        // New in each round, so the texts compared below belong to this case alone.
        UiComPasso ui;
        // An answer is queued where the question is expected. A carrier in use is refused before
        // any question is asked.
        if (c.excluida)
            ui.answer(nvx::ui::Yes);
        naTela(ui, [](nvx::shipping::TFrmTransp& d) {
            d.Tabela()->locate(QStringLiteral("CODIGO"), QStringLiteral("00001"));
            drv::click(d, QStringLiteral("BtnExcluir"));
        });
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE CODIGO='00001'")), c.excluida ? 0 : 1);
        if (c.excluida) {
            EXPECT_EQ(ui.texts(), QStringList{u8("Confirma a exclusão do registro?")});
        } else {
            // ASSERT, because back() below needs at least one message.
            ASSERT_EQ(ui.texts(), QStringList{emUso});
            const auto& m = ui.messages().back();
            EXPECT_EQ(m.caption, QStringLiteral("Atenção:"));
            EXPECT_EQ(m.icon, nvx::ui::Icon::Warning);
        }
        // Removes the use, so the next case is decided by its own row alone.
        exec(QStringLiteral("DELETE FROM CTR"));
        exec(QStringLiteral("DELETE FROM CLIFORN"));
        exec(QStringLiteral("DELETE FROM NFISCAL"));
    }

    // Put into use while the user was being asked: kept, and the user told why.
    UiComPasso ui;
    // Carrier 00002 is taken here, since the last case above deleted 00001.
    ui.answer(nvx::ui::Yes);
    // At the click nothing uses the carrier, so the question is asked; the row appears before the
    // Yes arrives. The deletion must therefore check again after the answer, which is why both
    // texts are expected in this order.
    ui.aoPerguntar = [&] { exec(QStringLiteral("INSERT INTO CTR (NPED, TRANSP) VALUES (2, '00002')")); };
    naTela(ui, [](nvx::shipping::TFrmTransp& d) {
        d.Tabela()->locate(QStringLiteral("CODIGO"), QStringLiteral("00002"));
        drv::click(d, QStringLiteral("BtnExcluir"));
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE CODIGO='00002'")), 1);
    EXPECT_EQ(ui.texts(), QStringList({u8("Confirma a exclusão do registro?"), emUso}));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(TranspTest);
