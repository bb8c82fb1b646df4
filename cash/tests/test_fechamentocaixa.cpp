/*
 * Exercises the cash register closing against a real database: generating, recording and
 * cancelling it, and reading its time and value back. GeraFechamento stamps the open rows of
 * movfin and sgrsup with a number and writes a ctrcx row, which stays pending until
 * ConfirmaFechamento records it or CancelaFechamento removes it. A pending closing blocks the next
 * one of its register, so a test that generates twice has to record or cancel in between. Refusals
 * and injected failures are checked by comparing the text of retrato() before and after the call.
 */
#include "cash/fechamentocaixa.h"
#include "cash/tests/caixateste.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"

namespace {

using nvx::u8;
using nvx::Currency;
using namespace nvx::cash;

// The helpers default to register 1 of branch 001, so a bare gera() or valor(1) speaks of the same
// register that diaDoCaixa() fills.
class FechamentoTest : public teste::CaixaTest {
protected:
    // An invalid date, the default, stands for hoje(). Errors are let through, so that erroDe can
    // catch their text around the call.
    int gera(const char* caixa = "1", const char* filial = "001", QDate data = {})
    {
        return GeraFechamento(conn(), QString::fromLatin1(filial), QString::fromLatin1(caixa),
                              data.isValid() ? data : hoje(), QStringLiteral("JOAO"));
    }
    // Reads VALOR straight from ctrcx by its full key. The number alone would not do, because each
    // branch and register has its own closing 1.
    double valor(int nfecha, const char* caixa = "1", const char* filial = "001")
    {
        return scalar(QStringLiteral("select valor from ctrcx where filial = ? and caixa = ? and nfecha = ?"),
                      {QString::fromLatin1(filial), QString::fromLatin1(caixa), nfecha})
            .toDouble();
    }
    // A statement that fails the step when it reaches `tabela` (a write of `coluna`,
    // or any insert or delete).
    void falhaEm(const char* tabela, const char* evento, const char* coluna = nullptr)
    {
        const QString t = QString::fromLatin1(tabela);
        // With a column given, `evento` is ignored and the trigger narrows to writes of that
        // column: ctrcx and valor give "before update of valor on ctrcx", which lets the earlier
        // insert into ctrcx pass.
        const QString quando = coluna ? QStringLiteral("update of %1").arg(QLatin1String(coluna)) : QLatin1String(evento);
        if (isPostgres()) {
            // The function is created or replaced on each call, since semFalha drops only the
            // trigger and leaves the function behind.
            exec(QStringLiteral("create or replace function falha() returns trigger as $$ begin "
                                "raise exception 'falha injetada'; end $$ language plpgsql"));
            exec(QStringLiteral("create trigger falha_%1 before %2 on %1 for each row execute function falha()")
                     .arg(t, quando));
        } else {
            // raise(abort) undoes just the failing statement and keeps the transaction open, so
            // the rows written by earlier steps go back only if the code under test rolls back.
            exec(QStringLiteral("create trigger falha_%1 before %2 on %1 begin select raise(abort, 'falha injetada'); end")
                     .arg(t, quando));
        }
    }
    void semFalha(const char* tabela)
    {
        // PostgreSQL names a trigger together with its table, the other engine by its name alone.
        // The drop has to come before the next falhaEm on the same table, because the trigger's
        // name is built from the table and would collide.
        exec(isPostgres() ? QStringLiteral("drop trigger falha_%1 on %1").arg(QLatin1String(tabela))
                          : QStringLiteral("drop trigger falha_%1").arg(QLatin1String(tabela)));
    }
    // The day of the cash register of the closing edge cases.
    void diaDoCaixa()
    {
        // The balance of this day is 300 received + 50 supplied (P) - 100 withdrawn (G) = 250. The
        // 80 on credit and the -20 of customer credit stay out of it.
        movfin("1", "R$", 300, hoje(), 10);
        movfin("1", "CR", 80, hoje(), 11);
        movfin("1", "CL", -20, hoje(), 12, "CREDITO USADO");
        sgrsup("G", "1", "R$", 100, hoje(), "BANCO");
        sgrsup("P", "1", "R$", 50, hoje(), "TROCO");
    }
};

// Numbers run per branch and register; the balance is receipts + supplies -
// withdrawals; a credit sale and a customer credit are listed and change nothing;
// the statement of the closing sums to its VALOR; later rows wait for the next.
TEST_P(FechamentoTest, GeneratingTakesEveryOpenRowOnceAndNumbersPerRegister)
{
    diaDoCaixa();
    movfin("1", "R$", 999, hoje().addDays(1), 20);      // after the closing date
    sgrsup("G", "1", "R$", 5, hoje().addDays(1));
    movfin("2", "R$", 40, hoje(), 30);
    movfin("1", "R$", 70, hoje(), 40, "OUTRA FILIAL", "002");
    // Generating has to cope with null discounts; the count at the end of the first block expects
    // them filled in.
    exec(QStringLiteral("update movfin set vldesc = null"));

    EXPECT_EQ(gera("1"), 1);
    EXPECT_DOUBLE_EQ(valor(1), 250.0);
    EXPECT_EQ(gera("2"), 1);
    EXPECT_EQ(gera("1", "002"), 1);
    EXPECT_DOUBLE_EQ(valor(1, "1", "002"), 70.0);

    MovimentoCaixa m(conn());
    // The statement is computed again from the rows stamped with closing 1, so its 250 checks the
    // stored VALOR by a second path.
    const Currency saldo = m.Abre({QStringLiteral("001"), QStringLiteral("1"), {}, Selecao::DoFechamento, 1, {}});
    EXPECT_EQ(saldo, Currency::fromUnits(250));
    EXPECT_EQ(m.QryRecebimentos.recordCount(), 1);
    EXPECT_EQ(m.QryVendasPrazo.recordCount(), 1);
    ASSERT_EQ(m.QryCredCliente.recordCount(), 1);
    EXPECT_EQ(m.QryCredCliente[QStringLiteral("DESCRICAO")].asString(), QStringLiteral("CREDITO USADO"));
    // The only row left open is the 999 of tomorrow; the 40 of register 2 and the 70 of branch 002
    // were taken by their own closings. In sgrsup it is the withdrawal of 5.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nfecha is null")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from sgrsup where nfecha is null")), 1);
    // This count includes tomorrow's row of 999, which is still unstamped, so its null discount
    // must be gone too.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where filial = '001' and caixa = '1' and vldesc is null")), 0);

    // Closed, the next closing of the register takes the rows left.
    ASSERT_TRUE(ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ANA")));
    EXPECT_EQ(gera("1", "001", hoje().addDays(1)), 2);
    // The two rows that were dated after the first closing: 999 received - 5 withdrawn = 994.
    EXPECT_DOUBLE_EQ(valor(2), 994.0);
}

TEST_P(FechamentoTest, RefusalsWriteNothing)
{
    // First refusal: with no movement at all there is nothing to close, and no number may be used
    // up.
    const QString antes = retrato();
    EXPECT_EQ(erroDe([&] { gera(); }), u8(MsgSemMovimentoCaixa));
    EXPECT_EQ(retrato(), antes);

    diaDoCaixa();
    ASSERT_EQ(gera(), 1);
    // A new open row makes sure that the second refusal comes from the pending closing and not
    // from a lack of movement.
    sgrsup("G", "1", "R$", 1, hoje());
    const QString pendente = retrato();
    EXPECT_EQ(erroDe([&] { gera(); }), u8(MsgPrevia));
    EXPECT_EQ(retrato(), pendente);
}

// Recording changes only the state and the checker: later rows and edits of the
// stamped rows do not move VALOR, and a second recording changes nothing.
TEST_P(FechamentoTest, RecordingOnceKeepsValueAndFirstChecker)
{
    diaDoCaixa();
    ASSERT_EQ(gera(), 1);
    // This turns the stamped receipt of 300 into 1000. A VALOR computed again at recording would
    // be 1000 + 50 - 100 = 950 instead of 250.
    exec(QStringLiteral("update movfin set vlpgto = 1000 where nped = 10"));
    ASSERT_TRUE(ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ANA")));
    QString anterior;
    // A closing already recorded is no error: the call returns false and hands back the first
    // checker through the last argument. A number that does not exist, such as 7 below, raises an
    // error instead.
    EXPECT_FALSE(ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("BETO"), &anterior));
    EXPECT_EQ(anterior, QStringLiteral("ANA"));
    EXPECT_EQ(MensagemJaFechado(anterior), u8("Este fechamento já foi gravado como FECHADO por ANA."));
    const auto f = LeFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->fechado);
    EXPECT_EQ(f->conferente, QStringLiteral("ANA"));
    EXPECT_EQ(f->valor, Currency::fromUnits(250));
    EXPECT_EQ(erroDe([&] { ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 7, QStringLiteral("ANA")); }),
              u8(MsgFechamentoInexistente));
}

// An earlier day closes at the register's last operation of that day; today at the
// server's time.
TEST_P(FechamentoTest, ClosingTimeOfAnEarlierDayAndOfToday)
{
    const QDate ontem = hoje().addDays(-1);
    // The last operation of that day, not a later time of an older day nor another register's.
    exec(QStringLiteral("insert into ctr (nped, dtped, hora, caixa, tipo, filial) values (1, ?, '17:42', '1', 'C', '001'), "
                        "(2, ?, '09:10', '1', 'C', '001'), (3, ?, '23:59', '2', 'C', '001'), (4, ?, '23:30', '1', 'C', '001')"),
         {QDateTime(ontem, QTime(0, 0)), QDateTime(ontem, QTime(0, 0)), QDateTime(ontem, QTime(0, 0)),
          QDateTime(ontem.addDays(-3), QTime(0, 0))});
    movfin("1", "R$", 10, ontem);
    ASSERT_EQ(gera("1", "001", ontem), 1);
    // Of the four orders only 17:42 and 09:10 belong to register 1 on that day, and the later one
    // wins. 23:59 is register 2 and 23:30 is three days older.
    EXPECT_EQ(LeFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1)->horaFim.time(), QTime(17, 42));
    // Yesterday's closing has to be recorded first, or today's would be refused as pending.
    ASSERT_TRUE(ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ANA")));

    movfin("1", "R$", 10, hoje());
    const QDateTime antes = scalar(conn().dialect().serverNowQuery()).toDateTime();
    ASSERT_EQ(gera(), 2);
    const QTime hora = LeFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 2)->horaFim.time();
    // The server's clock is read before generating, so a minute of tolerance covers the time
    // between the two.
    EXPECT_LE(qAbs(hora.secsTo(antes.time())), 60);
}

// Cancelling needs the administrator right, gives the rows back and the number to
// the next closing; a closed or gone closing is left alone.
TEST_P(FechamentoTest, CancellingAPendingClosingOnly)
{
    exec(QStringLiteral("insert into us (nome, filial, admin) values ('ADM', '001', ?), ('CAIXA', '001', ?)"), {true, false});
    diaDoCaixa();
    const QString antes = retrato();
    ASSERT_EQ(gera(), 1);
    // A missing right comes back as an error, while a closing that is gone or already recorded
    // comes back as a Cancelamento value.
    EXPECT_EQ(erroDe([&] { CancelaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("CAIXA")); }),
              u8("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrcx")), 1);
    EXPECT_EQ(CancelaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ADM")),
              Cancelamento::Cancelado);
    // Only the first three parts of the snapshot, split at '/', have to match the state before
    // generating; anything after them may differ.
    EXPECT_EQ(retrato().section(QLatin1Char('/'), 0, 2), antes.section(QLatin1Char('/'), 0, 2));
    EXPECT_EQ(CancelaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ADM")),
              Cancelamento::Inexistente);
    // The cancelled number is free again, so this closing is 1 and not 2.
    ASSERT_EQ(gera(), 1);
    ASSERT_TRUE(ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ANA")));
    const QString fechado = retrato();
    EXPECT_EQ(CancelaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ADM")),
              Cancelamento::JaFechado);
    EXPECT_EQ(retrato(), fechado);
}

// A statement failing at any step of generating or cancelling leaves every table as
// it was.
TEST_P(FechamentoTest, AFailureAtAnyStepLeavesEverythingAsBefore)
{
    // The administrator is needed for the second loop: without the right, cancelling would stop
    // before it reached a write.
    exec(QStringLiteral("insert into us (nome, filial, admin) values ('ADM', '001', ?)"), {true});
    diaDoCaixa();
    exec(QStringLiteral("update movfin set vldesc = null"));
    const struct {
        const char* tabela;
        const char* evento;
        const char* coluna;
    } passos[] = {{"ctrcx", "insert", nullptr}, {"movfin", "update", "nfecha"}, {"sgrsup", "update", "nfecha"},
                  {"ctrcx", "update", "valor"}, {"proxcod", "update", "ultimo"}};
    const QString antes = retrato();
    for (const auto& p : passos) {
        SCOPED_TRACE(std::string(p.tabela) + " " + (p.coluna ? p.coluna : p.evento));
        falhaEm(p.tabela, p.evento, p.coluna);
        EXPECT_FALSE(erroDe([&] { gera(); }).isEmpty());
        EXPECT_EQ(retrato(), antes);
        semFalha(p.tabela);
    }
    ASSERT_EQ(gera(), 1);
    const QString gerado = retrato();
    // Cancelling undoes the first three steps: the stamps are updates again, but the ctrcx row is
    // deleted instead of inserted, hence the switch of event and the dropped column.
    for (const auto& p : {passos[0], passos[1], passos[2]}) {
        const char* evento = std::string(p.tabela) == "ctrcx" ? "delete" : p.evento;
        SCOPED_TRACE(std::string(p.tabela) + " " + evento);
        falhaEm(p.tabela, evento, std::string(p.tabela) == "ctrcx" ? nullptr : p.coluna);
        EXPECT_FALSE(erroDe([&] { CancelaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ADM")); })
                         .isEmpty());
        EXPECT_EQ(retrato(), gerado);
        semFalha(p.tabela);
    }
}

// Several workstations on the server engine: two generations of one register give
// one closing; two checkers give one checker; every row stamped once.
TEST_P(FechamentoTest, TwoWorkstationsAtOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine holds the whole database for one writer";
    for (int i = 0; i < 50; ++i)
        movfin("1", "R$", 1, hoje(), i);
    // Each thread writes its own element. That is sound with int, whereas std::vector<bool> packs
    // neighbours together and the two writes would race.
    std::vector<int> numeros(2, 0);
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
        numeros[e] = GeraFechamento(c, QStringLiteral("001"), QStringLiteral("1"), hoje(), QStringLiteral("JOAO"));
    });
    // Exactly one workstation must be told that a closing is pending. Two refusals, or none, would
    // both be wrong.
    const int recusas = int(std::count(erros.begin(), erros.end(), u8(MsgPrevia).toStdString()));
    EXPECT_EQ(recusas, 1) << erros[0] << " | " << erros[1];
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrcx")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nfecha = 1")), 50);
    EXPECT_DOUBLE_EQ(valor(1), 50.0);

    std::vector<int> gravou(2, 0);
    const auto erros2 = aoMesmoTempo(2, [&](nvx::db::Connection& c, int e) {
        gravou[e] = ConfirmaFechamento(c, QStringLiteral("001"), QStringLiteral("1"), 1, e ? QStringLiteral("BETO")
                                                                                              : QStringLiteral("ANA"));
    });
    // Neither checker may get an error; the slower one gets false, so the two results add up to 1.
    EXPECT_EQ(erros2[0] + erros2[1], "");
    EXPECT_EQ(gravou[0] + gravou[1], 1);
    const QString conferente = scalar(QStringLiteral("select conferente from ctrcx")).toString();
    // The stored name must be that of the workstation that was told it had recorded.
    EXPECT_EQ(conferente, gravou[0] ? QStringLiteral("ANA") : QStringLiteral("BETO"));
}

// TEST_P bodies run only for the parameters of an instantiation; without this line none of the
// tests above would run.
NVX_INSTANTIATE_DB_TEST(FechamentoTest);

} // namespace
