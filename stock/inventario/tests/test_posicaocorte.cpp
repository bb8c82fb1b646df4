/*
 * Drives the cut-off position editor through its widgets and checks the result in the est_corte
 * and est_corte_csg tables. A fixture seeds product rows and their breakdown by holder, then the
 * tests open the form, edit or delete through its buttons and read the rows back with SQL, so what
 * is shown and what is stored are checked apart. The form is created after the rows and the
 * grouping flag are in place. The last test leaves the form out and runs the schema update
 * followed by the recomputation it calls for.
 */
#include "stock/inventario/tests/inventariotest.h"

#include "core/bib/bib_estoque.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "stock/inventario/tfrmposcorte.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

using nvx::stock::TFrmPosCorte;
using nvx::testing::ScopedUi;
namespace t = nvx::testing;

namespace {

// The seeded rows are deliberately uneven: P1 agrees with its breakdown (10 + 2 + 5 - 0 = 17), P2
// holds exam 4 and consignment 1 with no breakdown behind them, and P3 belongs to another branch.
// Tests count on these exact figures, so changing one here shifts expectations in several of them.
class PosCorteTest : public InventarioTest {
protected:
    void SetUp() override
    {
        InventarioTest::SetUp();
        exec(QStringLiteral("insert into est_corte (filial, nbook, titulo, disp, outs, exame, consig, sdant, preco) values "
                            "('001', 'P1', 'BETA', 10, 2, 5, 0, 17, 9.5), ('001', 'P2', 'ALFA', 6, 0, 4, 1, 9, 1), "
                            "('002', 'P3', 'OUTRA FILIAL', 1, 0, 0, 0, 1, 1)"));
        // Operation 1 is an exam holder and 2 a consignment one. The zero quantity of F1 is still
        // a row, which the editor lists.
        exec(QStringLiteral("insert into est_corte_csg (filial, nbook, op, cliforn, qtde) values "
                            "('001', 'P1', '1', 'C1', 5), ('001', 'P1', '2', 'F1', 0)"));
        // C1 exists both as customer and as supplier, so a name looked up by code alone could
        // bring the wrong one.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C1', 'C', 'CLIENTE UM'), "
                            "('F1', 'F', 'FORNECEDOR UM'), ('C1', 'F', 'NAO E ESTE')"));
    }
    // The column name is put into the SQL text because a placeholder can only stand for a value.
    // There is no branch condition, so the product code must be unique across the seeded branches.
    int coluna(const char* nbook, const char* c)
    {
        return conta(QStringLiteral("select %1 from est_corte where nbook = ?").arg(QLatin1String(c)),
                     {QLatin1String(nbook)});
    }
};

} // namespace

// The holders' quantities saved one by one, the product recomputed from them only when
// it is saved itself, with SDANT = DISP + OUTS + EXAME - CONSIG.
TEST_P(PosCorteTest, AHoldersQuantityCountsWhenTheProductIsSaved)
{
    TFrmPosCorte f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Inventário - Posição de Corte"));
    EXPECT_TRUE(f.BtnIncluir->isHidden());
    EXPECT_TRUE(f.BtnVisualizar->isHidden());
    EXPECT_EQ(f.Tabela()->recordCount(), 2); // the branch's rows, by title
    EXPECT_EQ(f.Tabela()->fieldByName(QStringLiteral("NBOOK")).asString(), QStringLiteral("P2"));
    // Typing the start of a title moves the current row from ALFA to BETA, and the edit below acts
    // on that row.
    t::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("BE"));
    ASSERT_EQ(f.Tabela()->fieldByName(QStringLiteral("NBOOK")).asString(), QStringLiteral("P1"));

    t::click(f, QStringLiteral("BtnAlterar"));
    ASSERT_TRUE(f.NaFicha());
    EXPECT_EQ(f.DBCodigo->text(), QStringLiteral("P1"));
    EXPECT_EQ(f.DBTitulo->text(), QStringLiteral("BETA"));
    ASSERT_EQ(f.AuxCsg()->recordCount(), 2);
    EXPECT_EQ(f.AuxCsg()->fieldByName(QStringLiteral("OPERACAO")).asString(), QStringLiteral("Exame"));
    EXPECT_EQ(f.AuxCsg()->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("CLIENTE UM"));
    f.DBGrid1DblClick();
    EXPECT_EQ(f.PgcCsg->currentIndex(), 1);
    EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("5"));
    {
        ScopedUi ui;
        // A fraction is refused with a message, and the stored 5 must survive it.
        f.EdtQtde->setText(QStringLiteral("2,5"));
        t::click(f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Quantidade inválida"));
    }
    EXPECT_EQ(conta(QStringLiteral("select qtde from est_corte_csg where cliforn = 'C1'")), 5);
    f.EdtQtde->setText(QStringLiteral("3"));
    t::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(f.PgcCsg->currentIndex(), 0);
    EXPECT_EQ(conta(QStringLiteral("select qtde from est_corte_csg where cliforn = 'C1'")), 3);
    // The product still says 5 while its breakdown already says 3; the two agree again only after
    // the confirmation below.
    EXPECT_EQ(coluna("P1", "exame"), 5);

    // Cancelled: the product as it was, the holder's quantity saved.
    t::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(coluna("P1", "exame"), 5);
    EXPECT_EQ(conta(QStringLiteral("select qtde from est_corte_csg where cliforn = 'C1'")), 3);

    t::click(f, QStringLiteral("BtnAlterar"));
    f.DBDisp->setText(QStringLiteral("11"));
    f.DBPreco->setText(QStringLiteral("12,34"));
    {
        ScopedUi ui;
        t::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    }
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(coluna("P1", "exame"), 3);
    // DISP as typed, OUTS as seeded and EXAME from the breakdown: 11 + 2 + 3 - 0 = 16.
    EXPECT_EQ(coluna("P1", "sdant"), 11 + 2 + 3);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select preco from est_corte where nbook = 'P1'")).toDouble(), 12.34);
    EXPECT_EQ(f.Tabela()->fieldByName(QStringLiteral("EXAME")).asInteger(), 3);

    // Without breakdown rows, no exam nor consignment.
    ASSERT_TRUE(f.Tabela()->locate(QStringLiteral("NBOOK"), QStringLiteral("P2")));
    t::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(f.AuxCsg()->recordCount(), 0);
    t::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(coluna("P2", "exame"), 0);
    EXPECT_EQ(coluna("P2", "consig"), 0);
    // Exam 4 and consignment 1 had no holders to support them, so the total falls from 9 to DISP
    // alone, 6.
    EXPECT_EQ(coluna("P2", "sdant"), 6);
}

// A holder's row deleted after the question; the product deleted with its breakdown.
TEST_P(PosCorteTest, DeletingAProductTakesItsBreakdownWithIt)
{
    TFrmPosCorte f;
    ASSERT_TRUE(f.Tabela()->locate(QStringLiteral("NBOOK"), QStringLiteral("P1")));
    t::click(f, QStringLiteral("BtnAlterar"));
    {
        ScopedUi ui;
        ui.answer(nvx::ui::No);
        t::click(f, QStringLiteral("BtnExcluir2"));
        ui.answer(nvx::ui::Yes);
        t::click(f, QStringLiteral("BtnExcluir2"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Confirma a exclusão do registro?"));
    }
    // Two rows were seeded and the button was clicked twice, so one left shows that the No deleted
    // nothing.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from est_corte_csg")), 1);
    t::click(f, QStringLiteral("BtnCancelar"));
    {
        ScopedUi ui;
        ui.answer(nvx::ui::Yes);
        t::click(f, QStringLiteral("BtnExcluir"));
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from est_corte where filial = '001'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from est_corte_csg")), 0);
    EXPECT_EQ(f.Tabela()->recordCount(), 1);
}

// With grouped branches the editor shows the rows of "00".
TEST_P(PosCorteTest, GroupedBranchesShowTheRowsOf00)
{
    exec(QStringLiteral("insert into base (codigo, agrupafilial) values ('1', ?)"), {true});
    exec(QStringLiteral("insert into est_corte (filial, nbook, titulo, disp) values ('00', 'P9', 'TODAS', 1)"));
    TFrmPosCorte f;
    // The single row also shows that those of 001 and 002 are left out once branches are grouped.
    ASSERT_EQ(f.Tabela()->recordCount(), 1);
    EXPECT_EQ(f.Tabela()->fieldByName(QStringLiteral("NBOOK")).asString(), QStringLiteral("P9"));
}

// A database whose cut-off lacks CNPJ gets it with the rows holding exam or
// consignment quantities recomputed from the breakdown, once.
TEST_P(PosCorteTest, TheMigrationAddingCnpjReconcilesTheCutOffOnce)
{
    // Dropping the column imitates an older database, so that the update has something to add and
    // report.
    exec(QStringLiteral("alter table est_corte drop column cnpj"));
    const nvx::db::SchemaChanges feitas = nvx::db::SchemaUpdater(conn(), *schema()).apply();
    ASSERT_TRUE(feitas.columnsAdded.contains(QStringLiteral("EST_CORTE.CNPJ")));
    // P1 and P2 hold exam or consignment quantities and are counted, even though P1 ends with the
    // same figures; P3 holds none and is passed over.
    EXPECT_EQ(Bib::RecompoePosicaoCorte(conn()), 2);
    EXPECT_EQ(coluna("P1", "sdant"), 10 + 2 + 5);
    EXPECT_EQ(coluna("P2", "exame"), 0);
    EXPECT_EQ(coluna("P2", "sdant"), 6);
    EXPECT_EQ(coluna("P3", "sdant"), 1);
    // A second update no longer reports the column as added, and that report is what marks the
    // recomputation as due.
    EXPECT_FALSE(nvx::db::SchemaUpdater(conn(), *schema()).apply().columnsAdded.contains(QStringLiteral("EST_CORTE.CNPJ")));
}

NVX_INSTANTIATE_DB_TEST(PosCorteTest);
