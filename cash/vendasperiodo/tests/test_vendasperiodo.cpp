/*
 * Checks the sales totals by day, month and hour against the rows the fixture puts in the test
 * database. The monthly figures are built from the daily list, so the first test follows one
 * result into the other; the second changes rows of its own to reach a total of zero.
 */
#include "cash/vendasperiodo/tests/vendasperiodoteste.h"
#include "cash/vendasperiodo/vendasperiodo.h"

#include <QDateTime>
#include <QLocale>

namespace {

using namespace nvx::cash;
using nvx::Currency;

class VendasPeriodoTest : public nvx::cash::teste::VendasPeriodoTeste {};

TEST_P(VendasPeriodoTest, DiasComVendasEDevolucoesEMeses)
{
    const auto dias = vendasPorDia(conn(), periodo());
    // ASSERT stops the test on a wrong size, before the indexes below could run past the end.
    ASSERT_EQ(dias.size(), 3u);
    EXPECT_EQ(dias[0].dia, QDate(2024, 3, 30));
    EXPECT_EQ(dias[0].venda, Currency::fromUnits(100));
    EXPECT_EQ(dias[0].devolucao, Currency::fromUnits(30));
    EXPECT_EQ(dias[1].venda, Currency::fromUnits(40));
    EXPECT_EQ(dias[1].devolucao, Currency::fromUnits(-30));
    EXPECT_EQ(dias[2].venda, Currency::fromUnits(20)); // the last day to its last minute

    const auto meses = vendasPorMes(dias);
    ASSERT_EQ(meses.size(), 2u);
    // March joins the first two days: sales 100 + 40 = 140, returns 30 - 30 = 0.
    EXPECT_EQ(meses[0].venda, Currency::fromUnits(140));
    EXPECT_EQ(meses[0].devolucao, Currency());

    // Portuguese names under an English system language.
    const QLocale antes;
    // The default locale belongs to the whole process, so it is put back below; the EXPECTs in
    // between do not stop the test, and the restore still runs when one fails.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(meses[0].nome(), QStringLiteral("Março/2024"));
    EXPECT_EQ(meses[1].nome(), QStringLiteral("Abril/2024"));
    QLocale::setDefault(antes);

    CriteriosVendas ev = periodo();
    ev.evento = QStringLiteral("EV1");
    const auto doEvento = vendasPorDia(conn(), ev);
    ASSERT_EQ(doEvento.size(), 1u);
    EXPECT_EQ(doEvento[0].dia, QDate(2024, 4, 1));
}

TEST_P(VendasPeriodoTest, HorasComParticipacao)
{
    const VendasPorHora h = vendasPorHora(conn(), periodo());
    ASSERT_EQ(h.horas.size(), 4u);
    EXPECT_EQ(h.horas[0].faixa(), QStringLiteral("09:00 - 09:59"));
    EXPECT_EQ(h.horas[0].valor, Currency::fromUnits(110)); // 100 + 20 - 10
    EXPECT_EQ(h.total, Currency::fromUnits(160));
    // 110 of 160 is 68.75 percent, compared with a tolerance because the share is floating point.
    EXPECT_NEAR(h.horas[0].percentual, 110.0 / 160 * 100, 1e-9);

    // A period that adds to 0 gives shares of 0.
    CriteriosVendas c = periodo();
    c.inicio = c.fim = QDate(2024, 3, 30);
    // The day is made to cancel out, 0 - 30 + 30, rather than emptied, so there are still hours
    // whose share would divide by zero.
    exec(QStringLiteral("update ctr set vlped = 0 where nped = 1"));
    exec(QStringLiteral("update ctr set op = '2' where nped = 2"));
    exec(QStringLiteral("update ctr set vlped = -30 where nped = 2"));
    exec(QStringLiteral("insert into ctr (nped, op, filial, dtped, hora, vlped) values (8, '2', '001', ?, '18:30', 30)"),
         {QDateTime(QDate(2024, 3, 30), QTime(18, 30))});
    const VendasPorHora zero = vendasPorHora(conn(), c);
    // Without rows the loop below would pass having checked nothing.
    ASSERT_FALSE(zero.horas.empty());
    EXPECT_EQ(zero.total, Currency());
    for (const auto& hora : zero.horas)
        EXPECT_EQ(hora.percentual, 0.0);
}

// TEST_P cases run only through an instantiation, which this supplies.
NVX_INSTANTIATE_DB_TEST(VendasPeriodoTest);

} // namespace
