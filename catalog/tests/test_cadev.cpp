/*
 * Drives the TFrmCadEV screen through its controls against a test database: used copies made from
 * an edition, plain inclusions with their refusals, an edit with a stock adjustment, and
 * deletions. The fixture seeds one supplier, one edition with code 000010 and two conservation
 * details. A test presses the button of the operation, fills the record page where there is one,
 * saves with confirma and then reads the tables, so both messages and stored rows are checked.
 * Where an operation works on an existing product, lista has to come first to put it in the list.
 */
#include "catalog/tfrmcadev.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::catalog::TFrmCadEV;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class CadEVTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0001', 'F', 'EDITORA UM')");
        exec("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, EDITION, PUBLISHER, SUPPLIER, CST, TPPROD, DI, LIST, SELLPR, "
             "STATCD, ATIVO) VALUES ('000010', '9788535902778', 'ASSIS', 'DOM CASMURRO', '3', 'ED0001', 'ED0001', '1', "
             "'L', 'D', 50, 50, '', ?)",
             {true});
        // Both details have the same ORDEM; the tests expect CAPA GASTA at row 0 and GRIFOS A
        // LAPIS at row 1.
        for (const char* d : {"CAPA GASTA", "GRIFOS A LAPIS"})
            exec("INSERT INTO CONSERVACAO (ORDEM, DESCRICAO) VALUES (1, ?)", {u8(d)});
    }
    int livros() { return conta("select count(*) from livros"); }
    // Saves the record; answers the messages.
    static QStringList confirma(TFrmCadEV& f)
    {
        // A recorder of its own per save keeps the messages of earlier steps out of the answer.
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnConfirmar"));
        return ui.texts();
    }
    static void lista(TFrmCadEV& f, const char* codigo)
    {
        f.EdtPesquisa->setText(u8(codigo));
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }
};

TEST_P(CadEVTest, AUsedCopyTakesTheEditionsDataAndANumericCode)
{
    TFrmCadEV f;
    // The second round lists the edition by its code, since the ISBN by then belongs to the first
    // copy as well.
    for (int vez = 0; vez < 2; ++vez) {
        lista(f, "000010");
        ASSERT_EQ(DM->PesqLv.recordCount(), 1);
        drv::click(f, QStringLiteral("BtnUsado"));
        ASSERT_TRUE(f.NaFicha());
        EXPECT_EQ(f.DBTitle->text(), QStringLiteral("DOM CASMURRO"));
        EXPECT_EQ(f.DBCod->text(), QStringLiteral("GERAR"));
        drv::setText(f, QStringLiteral("DBSellPr"), QStringLiteral("19,90"));
        const QStringList msgs = confirma(f);
        ASSERT_EQ(msgs.size(), 1) << msgs.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(msgs[0].startsWith(QStringLiteral("Código do produto: 0")));
        EXPECT_FALSE(f.NaFicha());
    }
    // Two copies of the same ISBN, each with its own code; the edition unchanged.
    EXPECT_EQ(conta("select count(*) from livros where isbn1 = '9788535902778' and statcd = 'U' and flagpr = ? and "
                    "flagdados = ? and sellpr = 19.9",
                    {true, true}),
              2);
    // The 19,90 typed belongs to the copies; the edition keeps its 50.
    EXPECT_EQ(scalar("select sellpr from livros where nbook = '000010'").toDouble(), 50.0);
    EXPECT_EQ(conta("select count(*) from livros where statcd = 'U' and nbook like '0000%'"), 2);
}

TEST_P(CadEVTest, APlainInclusionChecksTheIsbnAndTheRequiredFields)
{
    TFrmCadEV f;
    struct Caso {
        const char* isbn;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"8535902775", "Produto já cadastrado"}, // the other form of the edition's EAN
        {"8500000000", "ISBN inválido !!!"},
        {"9788535902779", "ISBN inválido !!!"},
        {"12345678901", "Cod Barras inválido !!!"},
        {"1234567890", "Selecione a  EDITORA antes de continuar"}, // accepted unchecked
    };
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBTitle"), QStringLiteral("QUINCAS BORBA"));
    // One open record serves the whole list: a refused save leaves it open, so the next code is
    // typed into the same inclusion. The last code gets past the ISBN and stops at the missing
    // publisher instead.
    for (const Caso& c : casos) {
        f.DBISBN->clear();
        drv::setText(f, QStringLiteral("DBISBN"), u8(c.isbn));
        const QStringList msgs = confirma(f);
        ASSERT_FALSE(msgs.isEmpty()) << c.isbn;
        EXPECT_TRUE(msgs.last().startsWith(u8(c.mensagem))) << c.isbn << " " << msgs.last().toStdString();
        EXPECT_TRUE(f.NaFicha());
    }
    EXPECT_EQ(livros(), 1);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(livros(), 1);
}

TEST_P(CadEVTest, EditingLogsTheOldStatusAndTheStockBoxPostsAnAdjustment)
{
    exec("UPDATE LIVROS SET STATCD = 'U' WHERE NBOOK = '000010'");
    TFrmCadEV f;
    lista(f, "000010");
    drv::click(f, QStringLiteral("BtnAlterar"));
    ASSERT_TRUE(f.NaFicha());
    EXPECT_FALSE(f.DBCod->isEnabled());
    f.DBStatus->clear();
    drv::setText(f, QStringLiteral("DBStatus"), QStringLiteral("S"));
    // Ticks and notes: the shared catalogue stays as it was.
    f.PgcFicha->setCurrentIndex(1);
    // Blanks alone count as no notes, so the text built below starts without a separator.
    drv::setText(f, QStringLiteral("DBConservacao"), QStringLiteral("  "));
    f.GrdDblClick(1);
    // Two double clicks on row 0 tick and untick it, leaving only row 1 ticked.
    f.GrdDblClick(0);
    f.GrdDblClick(0);
    drv::click(f, QStringLiteral("BtnConservacao"));
    EXPECT_EQ(f.DBConservacao->toPlainText(), QStringLiteral("GRIFOS A LAPIS"));
    // Row 1 is still ticked from before, so the button appends both details, in list order, after
    // the note already there.
    f.GrdDblClick(0);
    drv::click(f, QStringLiteral("BtnConservacao"));
    EXPECT_EQ(f.DBConservacao->toPlainText(), QStringLiteral("GRIFOS A LAPIS, CAPA GASTA, GRIFOS A LAPIS"));
    f.AjEstoque->setChecked(true);
    // A negative quantity becomes an exit: the movement stores 2 with es 'S', and the branch's
    // stock, starting from nothing, ends at -2.
    f.EdtQtde->setValue(-2);
    EXPECT_TRUE(confirma(f).isEmpty());
    EXPECT_EQ(conta("select count(*) from conservacao where marca is not null"), 0);
    EXPECT_EQ(scalar("select statcd from livros where nbook = '000010'").toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar("select conservacao from livros where nbook = '000010'").toString(),
              QStringLiteral("GRIFOS A LAPIS, CAPA GASTA, GRIFOS A LAPIS"));
    // The log keeps the status before the edit, U, in its cliforn column.
    EXPECT_EQ(conta("select count(*) from logus where op = 'AltStLv' and cliforn = 'U' and nbook = '000010'"), 1);
    EXPECT_EQ(conta("select count(*) from ctr where op = 'H' and es = 'S' and obs = 'AJUSTE ESTANTE VIRTUAL'"), 1);
    EXPECT_EQ(conta("select count(*) from movfil where nbook = '000010' and qtde = 2 and es = 'S'"), 1);
    EXPECT_EQ(conta("select disp from estoque where nbook = '000010' and filial = ?",
                    {nvx::core::principal().vFilial}),
              -2);
}

TEST_P(CadEVTest, AProductWithMovementsIsNotDeleted)
{
    exec("UPDATE LIVROS SET STATCD = 'U' WHERE NBOOK = '000010'");
    exec("INSERT INTO MOVCLI (NPED, NBOOK, QTDE) VALUES (1, '000010', 1)");
    TFrmCadEV f;
    lista(f, "000010");
    {
        ScopedUi ui;
        // The answer is queued before the click, because the question comes up while the click is
        // being handled.
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(ui.lastText(), u8("Este livro possui movimentação. Não é possível excluí-lo"));
    }
    // With the movement gone, the same listed product can be deleted, which shows that the MOVCLI
    // row alone held it back.
    exec("DELETE FROM MOVCLI");
    {
        ScopedUi ui;
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
    }
    EXPECT_EQ(livros(), 0);
    EXPECT_EQ(conta("select count(*) from logus where op = 'LvExcl' and nbook = '000010'"), 1);
}

NVX_INSTANTIATE_DB_TEST(CadEVTest);

} // namespace
