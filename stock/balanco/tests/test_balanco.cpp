/*
 * Runs the stock adjustment against a test database and checks what it leaves in ESTOQUE, CTR,
 * MOVFIL and CTG. The usual path is to seed stock rows and counts, run AjusteBal for a place and a
 * sheet, then compare quantities, headers and items with figures worked out by hand. Other tests
 * cover the adding up of counts by parallel connections, sales posted during an adjustment, the
 * adjustment form and the rebuild of stock from movements.
 */
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tdatahoraservidor.h"
#include "stock/balanco/tests/balancotest.h"
#include "platform/db/connection.h"
#include "platform/db/schemaupdater.h"
#include "stock/balanco/ajustebalanco.h"
#include "stock/balanco/contagem.h"
#include "stock/balanco/tfrmajbal.h"
#include "stock/recalculo/recalculosaldo.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QSqlQuery>
#include "stock/tests/falhagravacao.h"

#include <gtest/gtest.h>

using nvx::core::principal;

namespace {

class BalancoTest : public nvx::testing::BalancoBase {};

// Six cases of shop stock against sheet 1. Entries are 5, 4 and 1 for products 2, 3 and 6, exits 5
// and 5 for products 1 and 5, so the two headers hold 3 and 2 items, 5 in all; product 4 is equal
// and gets none.
TEST_P(BalancoTest, TheShopIsSetToTheSheetAndASecondRunFindsNothing)
{
    estoque(1, 5);  // not counted: out 5
    estoque(2, -3); // counted 2: in 5
    conta_(2, false, 1, 2);
    conta_(3, false, 1, 4); // no stock row: in 4
    estoque(4, 3);
    conta_(4, false, 1, 3); // equal: left alone
    conta_(4, false, 2, 9); // the other sheet is not read
    estoque(6, 0);
    conta_(6, false, 1, 1);
    estoque(5, 5);
    conta_(5, true, 1, 2); // counted in the deposit only: out 5
    exec("insert into cliforn (codigo, tipo, nome, shortn) values ('ED1', 'F', 'EDITORA UM', 'UM')");
    exec("insert into cliforn (codigo, tipo, nome, shortn) values ('ed2', 'F', 'EDITORA DOIS', 'DOIS')");
    const auto r = nvx::stock::AjusteBal(conn(), false, 1);
    EXPECT_EQ(headers(), QStringLiteral("BE%1:3 CS%1:2").arg(f_));
    EXPECT_EQ(r.npeds.size(), 2);
    EXPECT_EQ(r.itens, 5);
    EXPECT_EQ(col("disp", 5), 0);
    EXPECT_EQ(col("dp", 5), 0);
    EXPECT_EQ(col("disp", 1), 0);
    EXPECT_EQ(col("disp", 2), 2);
    EXPECT_EQ(col("disp", 3), 4);
    EXPECT_EQ(col("disp", 4), 3);
    // This row did not exist: di is the product's D and atualizar is S, where the estoque helper
    // writes X and N.
    EXPECT_EQ(scalar("select di || atualizar from estoque where nbook = ?", {cod(3)}).toString(), QStringLiteral("DS"));
    EXPECT_EQ(conta("select qtde from movfil m join ctr c on c.nped = m.nped where c.op = 'B' and m.nbook = ?", {cod(2)}), 5);
    // Priced at the list price in reais: 10 dollars at 5.
    EXPECT_DOUBLE_EQ(scalar("select prunit from movfil where nbook = ?", {cod(6)}).toDouble(), 50.0);
    // Only the entry header is read: 5 and 4 units at 10 and one at 50 make 140.
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where op = 'B'").toDouble(), 5 * 10 + 4 * 10 + 50.0);
    // Each item carries its publisher's short name, entries and exits alike.
    EXPECT_EQ(conta("select count(*) from movfil where shortn = 'UM'"), 4);
    // Publisher codes compare case-blind, as everywhere.
    EXPECT_EQ(scalar("select shortn from movfil where nbook = ?", {cod(5)}).toString(), QStringLiteral("DOIS"));

    // The stock now equals the sheet, so a repeat returns no numbers and the two headers stay two.
    const auto segunda = nvx::stock::AjusteBal(conn(), false, 1);
    EXPECT_TRUE(segunda.npeds.isEmpty());
    EXPECT_EQ(conta("select count(*) from ctr"), 2);
}

// The deposit is short by 10 - 4 = 6, and the shop passes it on: one header brings 6 into the
// branch, the other moves 6 to DP. That makes 12 in MOVFIL, while disp stays at 7.
TEST_P(BalancoTest, TheDepositMovesByPairsWrittenOnlyWhenTheyGetItems)
{
    estoque(1, 7, 4);
    conta_(1, true, 2, 10); // sheet 2 of the deposit
    conta_(2, true, 1, 8);  // sheet 1 is not read
    const auto r = nvx::stock::AjusteBal(conn(), true, 2);
    EXPECT_EQ(headers(), QStringLiteral("BE%1:1 9SDP:1").arg(f_));
    EXPECT_EQ(col("dp", 1), 10);
    EXPECT_EQ(col("disp", 1), 7);
    EXPECT_EQ(conta("select sum(qtde) from movfil"), 12);
    EXPECT_EQ(r.npeds.size(), 2);

    exec("delete from ctr");
    exec("delete from movfil");
    // Now the count is below the stock, 1 against 10: the pair runs the other way, 9 units each,
    // and disp is again 7 at the end.
    exec("update ctg set dep2 = 1 where nbook = ?", {cod(1)});
    nvx::stock::AjusteBal(conn(), true, 2);
    EXPECT_EQ(headers(), QStringLiteral("CS%1:1 AEDP:1").arg(f_));
    EXPECT_EQ(col("dp", 1), 1);
    EXPECT_EQ(col("disp", 1), 7);
}

// Product 5 is what gives this test its force: stock 7 against a count of 3 would be adjusted in a
// general stock-take, yet here it stays and is only reported.
TEST_P(BalancoTest, AStockTakeOfOnePublisherLeavesTheOthersAndListsTheirCounts)
{
    exec("update empresa set tp_bal = 2, gr_bal = 'ED1' where filial = ?", {f_});
    estoque(1, 2);
    estoque(5, 7); // another publisher, counted 3
    conta_(5, false, 1, 3);
    conta_(1, false, 1, 6);
    const auto r = nvx::stock::AjusteBal(conn(), false, 1);
    EXPECT_EQ(col("disp", 1), 6);
    EXPECT_EQ(col("disp", 5), 7);
    EXPECT_EQ(r.foraDoBalanco, QStringList{cod(5)});
    // The section kind refuses it the same way.
    exec("update empresa set tp_bal = 1, gr_bal = 'S2' where filial = ?", {f_});
    EXPECT_TRUE(nvx::stock::SelecionaBalanco(conn(), f_, false, 1).linhas.isEmpty());
}

// The failure is tied to the item of product 2 alone. Product 1 still at 5 and both movement
// tables empty show that everything is undone together.
TEST_P(BalancoTest, AFailureKeepsNothingOfTheAdjustment)
{
    estoque(1, 5);
    estoque(2, 5);
    conta_(1, false, 1, 9);
    conta_(2, false, 1, 8);
    nvx::testing::FalhaItemMovfil(conn(), QStringLiteral("000002"));
    EXPECT_FALSE(erroDe([&] { nvx::stock::AjusteBal(conn(), false, 1); }).isEmpty());
    EXPECT_EQ(col("disp", 1), 5);
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    EXPECT_EQ(conta("select count(*) from movfil"), 0);
    // The file engine's temporary storage, kept in memory for the run, is put back.
    if (conn().backend() == nvx::db::Backend::SQLite)
        EXPECT_EQ(scalar("pragma temp_store").toInt(), 0);
    nvx::testing::RemoveFalhaItemMovfil(conn());
}

TEST_P(BalancoTest, CountsFromSeveralWorkstationsAddUpAndOldDuplicateRowsAreSummed)
{
    conta_(1, false, 1, 5);
    conta_(1, false, 1, -2); // taken back
    conta_(1, true, 2, 3);
    EXPECT_EQ(conta("select count(*) from ctg"), 1);
    // 5 - 2 = 3 in lj and 3 in dep2 pack into 303, so one comparison covers three columns.
    EXPECT_EQ(conta("select lj * 100 + coalesce(lj2, 0) * 10 + dep2 from ctg"), 303);

    // Each of five connections adds 200 ones, 50 to each of products 2 to 5, so a lost update
    // would leave the sum under 1000.
    const auto erros = aoMesmoTempo(5, [&](nvx::db::Connection& c, int) {
        for (int i = 0; i < 200; ++i)
            nvx::stock::SomaContagem(c, f_, cod(2 + i % 4), false, 1, 1);
    });
    for (const auto& e : erros)
        EXPECT_EQ(e, "");
    EXPECT_EQ(conta("select sum(lj) from ctg where nbook <> ?", {cod(1)}), 1000);
    EXPECT_EQ(conta("select count(*) from ctg"), 5);

    // A database from before the key: its repeated rows are summed into one.
    exec("drop index CTG_CHAVE");
    if (conn().dialect().isPostgres())
        exec("alter table ctg drop constraint if exists ctg_pkey");
    exec("insert into ctg (nbook, filial, lj, dep) values (?, ?, 4, null), (?, ?, null, 2)", {cod(1), f_, cod(1), f_});
    nvx::db::SchemaUpdater(conn(), *schema()).apply();
    EXPECT_EQ(conta("select count(*) from ctg where nbook = ?", {cod(1)}), 1);
    // lj 3 + 4 = 7, dep 2 and dep2 3 give 723, so the nulls of the two added rows count as
    // nothing.
    EXPECT_EQ(conta("select lj * 100 + dep * 10 + dep2 from ctg where nbook = ?", {cod(1)}), 723);
    conta_(1, false, 1, 1);
    EXPECT_EQ(conta("select lj from ctg where nbook = ?", {cod(1)}), 8);
}

TEST_P(BalancoTest, ASalePostedDuringTheAdjustmentIsNeitherLostNorCountedTwice)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "the file engine runs one writer at a time";
    estoque(1, 10);
    conta_(1, false, 1, 4);
    // Station 0 adjusts while station 1 sells five units one at a time. With k sales in before the
    // adjustment it takes out 6 - k, and the remaining sales leave k - 1: -1 when all come after
    // it, 4 when all come before.
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int estacao) {
        if (estacao == 0) {
            nvx::stock::AjusteBal(c, false, 1);
            return;
        }
        for (int i = 0; i < 5; ++i)
            c.exec("update estoque set disp = disp - 1 where nbook = ? and filial = ?", {cod(1), f_});
    });
    for (const auto& e : erros)
        EXPECT_EQ(e, "");
    const int saiu = conta("select coalesce(sum(m.qtde), 0) from movfil m join ctr c on c.nped = m.nped where c.op = 'C'");
    const int entrou = conta("select coalesce(sum(m.qtde), 0) from movfil m join ctr c on c.nped = m.nped where c.op = 'B'");
    EXPECT_EQ(col("disp", 1), 10 - 5 - saiu + entrou);
    // Set to the count, less what was sold after it.
    EXPECT_LE(col("disp", 1), 4);
    EXPECT_GE(col("disp", 1), -1);
}

TEST_P(BalancoTest, TheScreenSaysWhenThereIsNothingToAdjustAndShowsTheNumbersToSupport)
{
    nvx::testing::ScopedUi ui;
    {
        nvx::stock::TFrmAjBal f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Balanço - Ajuste de Estoque"));
        EXPECT_TRUE(f.RbLoja->isChecked() && f.RbContagem1->isChecked());
        EXPECT_FALSE(f.EdtPedido->isVisibleTo(&f));
        f.BtnOK->click();
        f.RbDeposito->setChecked(true);
        f.BtnOK->click();
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Não existem ajustes a serem efetuados no estoque da LOJA"),
                                           QStringLiteral("Não existem ajustes a serem efetuados no estoque do Depósito")}));
        EXPECT_FALSE(f.LblOK->isVisibleTo(&f));
    }
    exec("update empresa set tp_bal = 2, gr_bal = 'ED1' where filial = ?", {f_});
    estoque(1, 5);
    conta_(5, false, 2, 1); // another publisher
    // Set before the form is built: the number field is checked right after, and was hidden for
    // the earlier user.
    principal().vUsuario = QStringLiteral("SUPORTE");
    nvx::stock::TFrmAjBal f;
    ASSERT_TRUE(f.EdtPedido->isVisibleTo(&f));
    f.RbContagem2->setChecked(true);
    // Drops the two messages of the first form, so the texts below are only of this run.
    ui.clearMessages();
    f.BtnOK->click();
    EXPECT_TRUE(f.LblOK->isVisibleTo(&f));
    EXPECT_EQ(f.EdtPedido->text(), scalar("select max(nped) from ctr").toString());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Produtos contados fora do balanço:\r") + cod(5)});
    EXPECT_EQ(col("disp", 1), 0);
}

// The stock starts at 0, so the adjustments' movements explain all of it, and a rebuild from them
// has to give the same quantities.
TEST_P(BalancoTest, TheRebuildFromTheMovementsArrivesAtTheAdjustedStock)
{
    estoque(1, 0, 0);
    conta_(1, false, 1, 5);
    conta_(1, true, 1, 3);
    conta_(2, false, 1, 4); // counted only
    const auto rebuild = [&](int p) {
        const int disp = col("disp", p), dp = col("dp", p);
        nvx::stock::RecalculoSaldo(conn(), f_, nvx::core::TDataHoraServidor(conn()).pegaData()).RecSdProduto(cod(p));
        EXPECT_EQ(col("disp", p), disp) << cod(p).toStdString();
        EXPECT_EQ(col("dp", p), dp) << cod(p).toStdString();
    };
    for (int passo = 0; passo < 2; ++passo) {
        SCOPED_TRACE(passo ? "lowered" : "raised");
        nvx::stock::AjusteBal(conn(), false, 1);
        nvx::stock::AjusteBal(conn(), true, 1);
        EXPECT_EQ(col("disp", 1), passo ? 1 : 5);
        EXPECT_EQ(col("dp", 1), passo ? 0 : 3);
        rebuild(1);
        rebuild(2);
        // Lowers the counts for the second pass, which then takes 5 to 1 and 3 to 0; product 2 has
        // nothing more to adjust.
        exec("update ctg set lj = 1, dep = 0 where nbook = ?", {cod(1)});
    }
}

NVX_INSTANTIATE_DB_TEST(BalancoTest);

} // namespace
