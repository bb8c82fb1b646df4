/*
 * Checks how a collection agent and bonus are put on instalments already written off, first
 * through the screen and then by calling GravaAjustes directly. Each adjustment carries the agent
 * and bonus as they were read beside the new ones, and a row is replaced only while it still holds
 * the values read. The tests compare MOVFIN before and after to show that stale rows are skipped,
 * that an error undoes the whole save, and that two simultaneous desks never mix their values.
 */
#include "core/forms/listamarcacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/ajustecobranca.h"
#include "receivables/tfrmcobrajuste.h"

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

using nvx::receivables::AjusteParcela;
using nvx::receivables::TFrmCobrAjuste;
namespace drv = nvx::testing;

namespace {

// Customer C1 with three credit instalments of the branch written off ten days ago,
// one of them already of agent A1 with 2 %; agents A1 and A2 active.
class AjusteCobrancaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, BONUS, ATIVO) VALUES ('A1', 'ALICE', 2, ?), ('A2', 'BRUNO', 3, ?)"),
             {true, true});
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, TP_COBRANCA) VALUES ('C', 'C1', 'ANA', 1)"));
        // Instalment i is worth 100 × i and carries i in COMPL, the handle the tests use to find
        // it again. Only the third gets an agent and bonus; the others hold nulls, which the
        // adjustments below give as an empty agent and bonus 0.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DTBAIXA, COMPL,"
                                " AT_COBRANCA, BONUS_COBRANCA) VALUES ('C', 'C1', '001', 'BR', 'S', 'C', ?, ?, ?, ?, ?, ?)"),
                 {100.0 * i, QDate::currentDate().addDays(-20), QDate::currentDate().addDays(-10), QString::number(i),
                  i == 3 ? QVariant(QStringLiteral("A1")) : QVariant(), i == 3 ? QVariant(2.0) : QVariant()});
    }
    // One "agent/bonus" pair per instalment in NREG order, nulls shown as empty and 0: the seeded
    // rows read "/0 /0 A1/2".
    QString movfin()
    {
        QString s;
        QSqlQuery& q = conn().select(
            QStringLiteral("select nreg, coalesce(at_cobranca,''), coalesce(bonus_cobranca,0) from movfin order by nreg"));
        while (q.next())
            s += q.value(1).toString() + QLatin1Char('/') + QString::number(q.value(2).toDouble()) + QLatin1Char(' ');
        q.finish();
        return s.trimmed();
    }
    // The inserts leave NREG to the database, so the key is looked up through COMPL instead of
    // being assumed.
    int nreg(int i) { return conta(QStringLiteral("SELECT NREG FROM MOVFIN WHERE COMPL=?"), {QString::number(i)}); }
    nvx::testing::ScopedUi ui_;
};

// The marked instalments adjusted and saved; an instalment another workstation changed
// meanwhile is left alone and counted; a failure halfway leaves MOVFIN as it was.
TEST_P(AjusteCobrancaTest, AdjustmentsSavedWholeAndAsRead)
{
    {
        TFrmCobrAjuste f;
        f.show();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        ASSERT_EQ(f.CRec->Lista.recordCount(), 3);
        // Nothing is marked yet, so this click must end in the message and open no dialog.
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Marque os clientes que deseja vincular."));
        drv::click(f, QStringLiteral("BtnMTodos"));
        // Registered before the click, because the click doesn't return until the modal dialog has
        // closed.
        ui_.onModal([](QDialog& d) {
            EXPECT_EQ(drv::text(d, QStringLiteral("LblObs")),
                      QStringLiteral("Ajustar os registros, incluindo/substituindo Atendente e Bônus"));
            EXPECT_EQ(drv::text(d, QStringLiteral("LblQtde")), QStringLiteral("Qtde: 3 registros"));
            drv::setText(d, QStringLiteral("DBVend"), QStringLiteral("A2"));
            // Typed with a decimal comma; it must reach the table as 3.5.
            drv::setText(d, QStringLiteral("DBBonus"), QStringLiteral("3,5"));
            return static_cast<int>(nvx::ui::mrOk);
        });
        drv::click(f, QStringLiteral("BtnImp"));
        // The dialog's OK changes only what the screen holds. The update below therefore lands
        // between read and save: instalment 2 was read as no agent and 0 but now holds A1/1, so
        // the save has to skip it and report one.
        EXPECT_TRUE(f.BtnGravar->isEnabled());
        // Another workstation sets the second instalment meanwhile.
        exec(QStringLiteral("UPDATE MOVFIN SET AT_COBRANCA='A1', BONUS_COBRANCA=1 WHERE NREG=?"), {nreg(2)});
        ui_.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("1 registros foram alterados em outra estação e não foram gravados."));
    }
    EXPECT_EQ(movfin(), QStringLiteral("A2/3.5 A1/1 A2/3.5"));

    // The trigger fails on instalment 3 only, so instalment 1 is updated first and its change must
    // be rolled back.
    const QString antes = movfin();
    if (isPostgres()) {
        exec(QStringLiteral("create or replace function falha() returns trigger as $$ begin if new.compl='3' then raise"
                            " exception 'falha injetada'; end if; return new; end $$ language plpgsql"));
        exec(QStringLiteral("create trigger falha before update on movfin for each row execute function falha()"));
    } else {
        exec(QStringLiteral("create trigger falha before update on movfin when new.compl='3' begin select raise(abort,"
                            " 'falha injetada'); end"));
    }
    // The values given as read, A2 and 3.5, match the rows as they stand; otherwise the rows would
    // be skipped as stale and the trigger would never fire.
    EXPECT_ANY_THROW(nvx::receivables::GravaAjustes(
        conn(), {AjusteParcela{nreg(1), QStringLiteral("A2"), 3.5, QStringLiteral("A1"), 1},
                 AjusteParcela{nreg(3), QStringLiteral("A2"), 3.5, QStringLiteral("A1"), 1}}));
    EXPECT_EQ(movfin(), antes);
}

// Two desks adjusting the same instalments at once on the shared server: each
// instalment's agent and bonus, as both read them, are replaced once.
TEST_P(AjusteCobrancaTest, TwoDesksAdjustingTheSameInstalments)
{
    if (!isPostgres())
        GTEST_SKIP() << "estações simultâneas no servidor compartilhado";
    std::vector<int> alterados(2);
    // Looked up beforehand through the fixture's connection, since the desks' code must use only
    // its own `c`.
    const int nregs[] = {nreg(1), nreg(2), nreg(3)};
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
        // Both desks claim the same values as read, and each writes a bonus unlike any of those.
        // On instalment 3 the first desk turns A1/2 into A1/1: the agent is unchanged, so only
        // comparing the bonus too stops the other desk from overwriting it.
        std::vector<AjusteParcela> ajustes;
        for (int i = 1; i <= 3; ++i)
            ajustes.push_back({nregs[i - 1], i == 3 ? QStringLiteral("A1") : QString(), i == 3 ? 2.0 : 0.0,
                               e == 0 ? QStringLiteral("A1") : QStringLiteral("A2"), e == 0 ? 1.0 : 4.0});
        alterados[e] = nvx::receivables::GravaAjustes(c, ajustes);
    });
    EXPECT_TRUE(erros[0].empty() && erros[1].empty()) << erros[0] << " | " << erros[1];
    // Either desk may win any instalment, so the split is free and only the total is fixed.
    EXPECT_EQ(alterados[0] + alterados[1], 3) << "each instalment adjusted by one desk only";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE (AT_COBRANCA='A1' AND BONUS_COBRANCA=1)"
                                   " OR (AT_COBRANCA='A2' AND BONUS_COBRANCA=4)")),
              3)
        << "no instalment keeps one desk's agent with the other's bonus";
}

} // namespace

NVX_INSTANTIATE_DB_TEST(AjusteCobrancaTest);
