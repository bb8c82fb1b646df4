/*
 * Drives the holiday form against a database and checks that the business-day routine follows its
 * changes. The fixture inserts two holidays, opens the shared dataset DM->Feriados and logs in
 * before a form is built. The tests then press the form's buttons and check the outcome in the
 * widgets, in the table by SQL and in Bib::ProximoDiaUtil. Form and tests share the dataset's
 * cursor, so the order of steps within a test matters.
 */
#include "core/principal/tests/janelatest.h"

#include "core/admin/tfrmferiado.h"
#include "core/bib/bib_datas.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::u8;
namespace t = nvx::testing;

namespace {

class FeriadoTest : public testes::JanelaTest {
protected:
    void SetUp() override
    {
        JanelaTest::SetUp();
        // December goes in before November, so a dataset that starts at CONSCIENCIA NEGRA cannot
        // owe that to the order of insertion.
        conn().exec(QStringLiteral("insert into FERIADOS (DTFERIADO, NOME) values (?, ?)"),
                    {QDate(2026, 12, 25), QStringLiteral("NATAL")});
        conn().exec(QStringLiteral("insert into FERIADOS (DTFERIADO, NOME) values (?, ?)"),
                    {QDate(2026, 11, 20), QStringLiteral("CONSCIENCIA NEGRA")});
        DM->Feriados.open();
        usuario("ANA", {});
        entra("ANA");
    }
    int feriados() { return conn().scalar(QStringLiteral("select count(*) from FERIADOS")).toInt(); }
};

TEST_P(FeriadoTest, ANewHolidayCountsAtOnceForTheBusinessDayRoutine)
{
    TFrmFeriado f;
    // Thursday 2027-04-01 is a working day until it becomes a holiday.
    const QDate dia(2027, 4, 1);
    // The routine must run once before the insert: the later check is about the same query giving
    // a new answer, 2 April instead of 1 April.
    EXPECT_EQ(Bib::ProximoDiaUtil(dia), dia);
    t::click(f, QStringLiteral("BtnIncluir"));
    ASSERT_TRUE(f.NaFicha());
    EXPECT_EQ(f.DBData->date(), QDate::currentDate());
    EXPECT_FALSE(f.LblDsemana->text().isEmpty());
    f.DBData->setDate(dia);
    EXPECT_EQ(f.LblDsemana->text(), QStringLiteral("quinta-feira"));
    t::setText(f, QStringLiteral("DBNome"), QStringLiteral("Paixao"));
    EXPECT_EQ(f.DBNome->text(), QStringLiteral("PAIXAO"));
    {
        ScopedUi ui;
        t::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    }
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(conn().scalar(QStringLiteral("select NOME from FERIADOS where DTFERIADO = ?"), {dia}).toString(),
              QStringLiteral("PAIXAO"));
    // Same query, nothing reopened: the holiday is skipped.
    EXPECT_EQ(Bib::ProximoDiaUtil(dia), QDate(2027, 4, 2));

    // A cancelled new holiday leaves no row.
    t::click(f, QStringLiteral("BtnIncluir"));
    // Two holidays from SetUp plus PAIXAO make 3; a row left behind by the cancelled 3 May would
    // make 4.
    f.DBData->setDate(QDate(2027, 5, 3));
    t::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(feriados(), 3);

    // Changing the date of a holiday moves it.
    ASSERT_TRUE(DM->Feriados.locate(QStringLiteral("DTFERIADO"), dia));
    t::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(f.DBData->date(), dia);
    f.DBData->setDate(QDate(2027, 4, 5));
    EXPECT_EQ(f.LblDsemana->text(), QStringLiteral("segunda-feira"));
    t::click(f, QStringLiteral("BtnConfirmar"));
    // Both ends of the move count: 1 April is a working day again and returns itself, while Monday
    // the 5th now gives the 6th.
    EXPECT_EQ(Bib::ProximoDiaUtil(dia), dia);
    EXPECT_EQ(Bib::ProximoDiaUtil(QDate(2027, 4, 5)), QDate(2027, 4, 6));
}

TEST_P(FeriadoTest, ACompleteDateInTheSearchMovesToItsHoliday)
{
    TFrmFeriado f;
    DM->Feriados.first();
    ASSERT_EQ(DM->Feriados[QStringLiteral("NOME")].asString(), QStringLiteral("CONSCIENCIA NEGRA"));
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    // The cases share one cursor and depend on their order: 010126 expects NATAL only because
    // 251226, read as day, month and two-digit year, moved there just before.
    const Caso casos[] = {
        {"2512", "CONSCIENCIA NEGRA"},   // no year yet: nothing moves
        {"251226", "NATAL"},
        {"010126", "NATAL"},             // a date without a holiday leaves the cursor
        {"201126", "CONSCIENCIA NEGRA"},
    };
    for (const Caso& c : casos) {
        f.EdtPesquisa->clear();
        f.EdtPesquisa->setCursorPosition(0);
        t::setText(f, QStringLiteral("EdtPesquisa"), u8(c.texto));
        EXPECT_EQ(DM->Feriados[QStringLiteral("NOME")].asString(), u8(c.esperado)) << c.texto;
    }
    EXPECT_FALSE(f.BtnVisualizar->isVisible());
}

NVX_INSTANTIATE_DB_TEST(FeriadoTest);

} // namespace
