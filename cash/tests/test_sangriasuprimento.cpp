/*
 * Checks what a cash register may pay out: `SaldosDoCaixa` gives the balances of money and
 * cheques, and `SangriaSuprimento` refuses a withdrawal above them. The fixture's helpers build an
 * entry and read the balances of register 1 in branch 001, so rows written for another register or
 * branch must not show up. The last test runs pairs of calls at once, on the connections
 * `aoMesmoTempo` hands out, and accepts either order of the two.
 */
#include "cash/fechamentocaixa.h"
#include "cash/sangriasuprimento.h"
#include "cash/tests/caixateste.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"

namespace {

using nvx::Currency;
using nvx::u8;
using namespace nvx::cash;

class SangriaTest : public teste::CaixaTest {
protected:
    LancamentoCaixa lancamento(const char* tipo, const char* fpg, const char* valor)
    {
        LancamentoCaixa l{QString::fromLatin1(tipo), QString::fromLatin1(fpg), QStringLiteral("para o banco"),
                          QStringLiteral("MARIA"), QStringLiteral("1"), QStringLiteral("001"), {}};
        // The amount is text with a decimal comma, as in "450,01"; `parse` writes it into the
        // field left empty above.
        Currency::parse(QString::fromLatin1(valor), &l.valor);
        return l;
    }
    SaldosCaixa saldos() { return SaldosDoCaixa(conn(), QStringLiteral("001"), QStringLiteral("1")); }
};

// 500 in money and 120 in cheques since the last point-of-sale day, a withdrawal of
// 100 and a supply of 50: 450 and 120. Closed rows, older days, other registers and
// branches do not count.
TEST_P(SangriaTest, BalancesAndTheLimitOfAWithdrawal)
{
    const QDate ontem = hoje().addDays(-1);
    exec(QStringLiteral("insert into movcx (data, caixa, filial) values (?, '1', '001'), (?, '1', '001')"),
         {QDateTime(ontem.addDays(-5), QTime(0, 0)), QDateTime(ontem, QTime(0, 0))});
    movfin("1", "R$", 500, hoje());
    movfin("1", "CH", 120, ontem);
    movfin("1", "R$", 70, ontem.addDays(-1));        // before the point-of-sale day
    movfin("2", "R$", 70, hoje());
    movfin("1", "R$", 70, hoje(), 1, "VENDA", "002");
    movfin("1", "R$", 70, hoje());
    // Two rows of 70 belong to register 1 of branch 001. The date picks today's, which `nfecha`
    // marks as closed; the other stays open and is left out by its date alone.
    exec(QStringLiteral("update movfin set nfecha = 9 where vlpgto = 70 and caixa = '1' and filial = '001' "
                        "and dtlcto = ?"),
         {hoje()});
    sgrsup("G", "1", "R$", 100, hoje());
    sgrsup("P", "1", "R$", 50, hoje());
    SaldosCaixa s = saldos();
    EXPECT_EQ(s.dinheiro, Currency::fromUnits(450));
    EXPECT_EQ(s.cheque, Currency::fromUnits(120));

    // One cent above each balance tests the limit at its edge and per form of payment: the 450 in
    // money does not cover a cheque withdrawal.
    EXPECT_EQ(erroDe([&] { SangriaSuprimento(conn(), lancamento("G", "R$", "450,01")); }), u8(MsgValorMaior));
    EXPECT_EQ(erroDe([&] { SangriaSuprimento(conn(), lancamento("G", "CH", "120,01")); }), u8(MsgValorMaior));
    for (const char* v : {"0", "-5"})
        EXPECT_EQ(erroDe([&] { SangriaSuprimento(conn(), lancamento("P", "R$", v)); }), u8(MsgDigiteValor)) << v;
    // Still the two rows of the setup: a refused entry writes nothing.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from sgrsup")), 2);

    // The exact balance may be withdrawn, leaving zero.
    const qint64 nreg = SangriaSuprimento(conn(), lancamento("G", "R$", "450,00"));
    EXPECT_EQ(saldos().dinheiro, Currency());
    EXPECT_EQ(scalar(QStringLiteral("select tipo || fpg || operador || caixa || filial from sgrsup where nreg = ?"), {nreg})
                  .toString(),
              QStringLiteral("GR$MARIA1001"));
    EXPECT_EQ(scalar(QStringLiteral("select data from sgrsup where nreg = ?"), {nreg}).toDateTime().date(), hoje());
    // A supply needs no balance and adds to its own form.
    SangriaSuprimento(conn(), lancamento("P", "R$", "30"));
    EXPECT_EQ(saldos().dinheiro, Currency::fromUnits(30));
    EXPECT_EQ(saldos().cheque, Currency::fromUnits(120));
}

// Without a point-of-sale day every open row counts.
TEST_P(SangriaTest, WithoutAPointOfSaleDayEveryOpenRowCounts)
{
    movfin("1", "R$", 10, hoje().addDays(-400));
    movfin("1", "R$", 5, hoje());
    EXPECT_EQ(saldos().dinheiro, Currency::fromUnits(15));
}

// Two withdrawals at once that together exceed the money: one is refused; a supply
// recorded during a closing lands in this closing or the next, never both.
TEST_P(SangriaTest, TwoWorkstationsCannotSpendTheSameMoney)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine holds the whole database for one writer";
    movfin("1", "R$", 100, hoje());
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        SangriaSuprimento(c, lancamento("G", "R$", "60"));
    });
    // 2 x 60 is more than 100: whichever call comes second finds 40 left and is refused, so the
    // test does not say which one wins.
    EXPECT_EQ(int(std::count(erros.begin(), erros.end(), u8(MsgValorMaior).toStdString())), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from sgrsup")), 1);

    const auto erros2 = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
        if (e == 0)
            GeraFechamento(c, QStringLiteral("001"), QStringLiteral("1"), hoje(), QStringLiteral("JOAO"));
        else
            SangriaSuprimento(c, lancamento("P", "R$", "10"));
    });
    EXPECT_EQ(erros2[0] + erros2[1], "");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from sgrsup")), 2);
    const int noFechamento = conta(QStringLiteral("select count(*) from sgrsup where nfecha = 1"));
    // The withdrawal is in the closing either way, 100 - 60 = 40. A supply that came first makes
    // two closed rows and 40 + 10 = 50.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select valor from ctrcx")).toDouble(), noFechamento == 2 ? 50.0 : 40.0);
}

NVX_INSTANTIATE_DB_TEST(SangriaTest);

} // namespace
