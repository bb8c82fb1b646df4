/*
 * Exercises the author-rights contract screen, TFrmCtDirAut, through one long scenario: a new
 * contract with an author, an edit that is cancelled and a second contract that is abandoned.
 * Authors are entered in the screen's own ItDirAut data set, and the test compares its record
 * count with the itdiraut table to see when they are really stored. The steps depend on each
 * other, since the edit works on the contract confirmed before it.
 */
#include "catalog/tfrmctdiraut.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::catalog::TFrmCtDirAut;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class CtDirAutTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        exec("INSERT INTO LIVROS (NBOOK, TITLE, EDITION) VALUES ('000001', 'DOM CASMURRO', '3')");
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, TIPO_CLI, NOME) VALUES ('A00001', 'C', 'A', 'MACHADO DE ASSIS')");
    }
    // Enters one author and clicks its OK button. When the entry is refused it stays open, and the
    // caller has to click BtnCancAutor before adding another.
    static void autor(TFrmCtDirAut& f, const char* codigo, const char* perc, const char* acerto)
    {
        drv::click(f, QStringLiteral("BtnIncAutor"));
        drv::setText(f, QStringLiteral("DBAutor"), u8(codigo));
        drv::setText(f, QStringLiteral("DBPerc"), u8(perc));
        f.DBAcerto->setCurrentText(u8(acerto));
        drv::click(f, QStringLiteral("BtnOKAutor"));
    }
};

TEST_P(CtDirAutTest, AuthorsWaitForTheContractAndAreSavedWithIt)
{
    TFrmCtDirAut f;
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBContrato"), QStringLiteral("7"));
    // The fixture stores only product 000001, so this code is not found when Return is pressed.
    drv::setText(f, QStringLiteral("DBNbook"), QStringLiteral("000009"));
    {
        ScopedUi ui;
        drv::pressKey(*f.DBNbook, Qt::Key_Return);
        EXPECT_EQ(ui.texts(), QStringList{u8("Código não encontrado!")});
    }
    f.DBNbook->clear();
    drv::setText(f, QStringLiteral("DBNbook"), QStringLiteral("000001"));
    drv::pressKey(*f.DBNbook, Qt::Key_Return);
    // The name is put together from the title and the edition: DOM CASMURRO and 3 give "DOM
    // CASMURRO 3 ed".
    EXPECT_EQ(f.DBNome->text(), QStringLiteral("DOM CASMURRO 3 ed"));
    {
        ScopedUi ui;
        // A percentage of 0 counts as not filled in, although the field has text in it.
        autor(f, "A00001", "0", "Mensal");
        EXPECT_EQ(ui.texts(), QStringList{u8("Preencha todos os campos antes de continuar")});
        drv::click(f, QStringLiteral("BtnCancAutor"));
    }
    autor(f, "A00001", "10", "Semestral");
    EXPECT_EQ(f.ItDirAut.recordCount(), 1);
    // The author's name was not typed; it comes from the CLIFORN row of A00001.
    EXPECT_EQ(f.ItDirAut[QStringLiteral("NOMEAUTOR")].asString(), QStringLiteral("MACHADO DE ASSIS"));
    // Nothing is stored before the contract.
    EXPECT_EQ(conta("select count(*) from itdiraut"), 0);
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta("select count(*) from itdiraut where contrato = 7 and autor = 'A00001' and acerto = 'Semestral' "
                    "and percdir = 10"),
              1);
    EXPECT_EQ(scalar("select nome from ctdiraut where contrato = 7").toString(), QStringLiteral("DOM CASMURRO 3 ed"));

    // Editing locks number and product and shows the authors.
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_FALSE(f.DBContrato->isEnabled());
    EXPECT_FALSE(f.DBNbook->isEnabled());
    EXPECT_EQ(f.ItDirAut.recordCount(), 1);
    {
        ScopedUi ui;
        // With No as the answer, the author must stay in the list.
        ui.answer(nvx::ui::No);
        drv::click(f, QStringLiteral("BtnExcAutor"));
    }
    EXPECT_EQ(f.ItDirAut.recordCount(), 1);
    drv::click(f, QStringLiteral("BtnCancelar"));

    // A new contract cancelled leaves no author row.
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBContrato"), QStringLiteral("8"));
    autor(f, "A00001", "5", "Anual");
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(conta("select count(*) from itdiraut where contrato = 8"), 0);
    // Only contract 7 is left: the cancelled contract 8 stored neither its own row nor its author.
    EXPECT_EQ(conta("select count(*) from ctdiraut"), 1);
}

NVX_INSTANTIATE_DB_TEST(CtDirAutTest);

} // namespace
