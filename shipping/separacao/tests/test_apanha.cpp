/*
 * Checks which orders a picking list serves, how waves are numbered, kept, refused and deleted,
 * and what holds when two workstations act on one branch at once. A typical test writes orders,
 * items and stock by plain SQL through the fixture's helpers, runs a build with `gera`, then reads
 * AXITSEP back with `linhas` or a count. Results turn on three times together: the order's release
 * (DTAUTORIZA), the previous list's time and the repescagem flag, so changing one date in a test
 * can change which orders are listed. The tests that race or block workstations are skipped unless
 * the engine is PostgreSQL.
 */
#include "shipping/separacao/apanha.h"
#include "core/bib/bib_geracao.h"
#include "shipping/separacao/separacao.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <mutex>

namespace nvx::shipping::separacao {
namespace {

// Branch "001" with two customers, a requesting branch "002", a publisher and the
// products; orders are released at the times each test gives.
class ApanhaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('C00001', 'C', 'ANA SOUZA', ''), "
                            "('C00002', 'C', 'BETO', ''), ('002', 'X', 'FILIAL CENTRO', ''), "
                            "('E00001', 'F', 'EDITORA AURORA', 'AURORA')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, EDITION, PUBLISHER, ISBN1) VALUES "
                            "('L00001', 'DOM CASMURRO', '3', 'E00001', '9788500000011'), "
                            "('L00002', 'IRACEMA', '', 'E00001', '9788500000028')"));
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('MARIA', ?)"), {true});
        // Opened after the insert above, so that the table already holds the administrator when it
        // is read.
        dm_->US.open();
    }

    // A customer order (items in ORC) or a branch order from "002" to this branch
    // (items in PEDFIL), released at `liberado`.
    void pedido(int nped, const char* cliforn, const char* liberado, const char* filial = "001")
    {
        pedido(nped, cliforn, QDateTime::fromString(QString::fromLatin1(liberado), Qt::ISODate), filial);
    }
    // For a customer order `cliforn` is the customer and `filial` the branch that serves it. For a
    // branch order the roles cross: `cliforn` is the supplying branch "001" and `filial` the
    // requesting one "002".
    void pedido(int nped, const char* cliforn, const QDateTime& liberado, const char* filial = "001")
    {
        // The length of the code picks the kind: "001" has 3 characters and makes a branch order
        // (OP "X", ENV "E"), "C00001" has 6 and makes a customer order (OP "O", ENV "P").
        const bool filialPede = QByteArray(cliforn).size() <= 3;
        // DTPED is the same day for all these orders, so only the release time can put one before
        // another.
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {nped, filialPede ? QStringLiteral("X") : QStringLiteral("O"),
              filialPede ? QStringLiteral("E") : QStringLiteral("P"), QString::fromLatin1(cliforn),
              QString::fromLatin1(filial), QDate(2026, 12, 1), liberado});
    }
    void item(const char* tabela, int nped, const char* nbook, int qtde, int qtsep = 0, int qtbaixa = 0)
    {
        // An ORC row counts as reserved only with BAIXA "R", while a PEDFIL row is open with BAIXA
        // null. FILIAL is '001' in both tables, the branch that picks, even when another branch
        // made the order.
        const bool orc = QByteArray(tabela) == "ORC";
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA, ENV) "
                            "VALUES (?, ?, '001', ?, ?, ?, ?, ?)")
                 .arg(QString::fromLatin1(tabela)),
             {nped, QString::fromLatin1(nbook), qtde, qtsep, qtbaixa, orc ? QVariant(QStringLiteral("R")) : QVariant(),
              true});
    }
    void estoque(const char* nbook, int disp)
    {
        // QTSEP starts at 0, so the whole of DISP is free until a test separates something.
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, QTSEP, LOCEST) VALUES (?, '001', ?, 0, 'A1')"),
             {QString::fromLatin1(nbook), disp});
    }
    // Open picking rows of `napanha` written by hand, as an earlier build leaves them.
    void onda(int napanha, const char* hora, const QVariant& separado = QVariant())
    {
        // L00009 is in no order or product row of these tests, so counting it finds hand-written
        // rows and not built ones. A null SEPARADO leaves the wave open; "S" closes it.
        exec(QStringLiteral("INSERT INTO AXITSEP (NPED, NBOOK, QTDE, QTSEP, NAPANHA, FILIAL, CLIFORN, HORA, SEPARADO) "
                            "VALUES (1, 'L00009', 1, 0, ?, '001', 'C00001', ?, ?)"),
             {napanha, QDateTime::fromString(QString::fromLatin1(hora), Qt::ISODate), separado});
    }
    GeracaoApanha gera(TipoApanha tipo, bool repescagem = false, const QDateTime& anterior = {})
    {
        // An empty `anterior` means that the caller names no previous list.
        return GeraApanha(conn(), {tipo, QStringLiteral("001"), repescagem, anterior});
    }
    // "order:quantity" of the list rows of a product, in row order.
    QString linhas(const char* nbook, int napanha = -1)
    {
        QStringList r;
        // The wave number is bound twice, once for each placeholder. With the default −1 the test
        // "? < 0" is true and rows of all waves come back; with 3 only wave 3 does. No rows give
        // an empty string.
        QSqlQuery& q = conn().select(QStringLiteral("select nped, qtde from axitsep where nbook = ? and "
                                                    "(? < 0 or napanha = ?) order by idsep"),
                                     {QString::fromLatin1(nbook), napanha, napanha});
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        // `q` is a reference to a query this helper does not own, so the read is ended before the
        // caller runs its next statement.
        q.finish();
        return r.join(QLatin1Char(' '));
    }
};

TEST_P(ApanhaTest, TheOrdersReleasedFirstTakeTheFreeStockOnBothLists)
{
    for (TipoApanha tipo : {TipoApanha::PorCliente, TipoApanha::Numerada}) {
        SCOPED_TRACE(tipo == TipoApanha::PorCliente ? "por cliente" : "numerada");
        // The second pass inserts the same order numbers, so the first pass's rows must go.
        // Emptying AXITSEP also lets the numbered list start again at wave 1, as checked below.
        exec(QStringLiteral("DELETE FROM AXITSEP"));
        exec(QStringLiteral("DELETE FROM ORC"));
        exec(QStringLiteral("DELETE FROM CTRPED"));
        exec(QStringLiteral("DELETE FROM ESTOQUE"));
        // Released in the opposite order of their numbers: the release decides.
        pedido(21, "C00002", "2026-12-17T09:00:00");
        pedido(20, "C00001", "2026-12-17T10:00:00");
        item("ORC", 21, "L00001", 5);
        item("ORC", 20, "L00001", 4);
        estoque("L00001", 6);

        // Repescagem is on because the releases have fixed dates: with no earlier list, a plain
        // build takes only what was released since yesterday.
        const GeracaoApanha g = gera(tipo, true);
        ASSERT_TRUE(g.ok) << g.erro.toStdString();
        // Of the 6 copies order 21 takes its 5, and order 20, which asks for 4, gets the 1 left.
        // Sharing by order number would give 20:4 21:2.
        EXPECT_EQ(linhas("L00001"), QStringLiteral("21:5 20:1"));
        EXPECT_EQ(g.linhas, 2);
        QSqlQuery& q = conn().select(QStringLiteral("select cliforn, nomecli, title, isbn, shortn, nomeff, "
                                                    "locest, napanha from axitsep where nped = 21"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("C00002"));
        EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("BETO"));
        // The title column joins title and edition; trimmed() drops any padding of fixed-width
        // columns.
        EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("DOM CASMURRO - 3 ed"));
        EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("9788500000011"));
        EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("AURORA"));
        EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("EDITORA AURORA"));
        // Shelf and wave number are checked for the numbered list alone; the list by customer is
        // left unasserted here.
        if (tipo == TipoApanha::Numerada) {
            EXPECT_EQ(q.value(6).toString().trimmed(), QStringLiteral("A1"));
            EXPECT_EQ(q.value(7).toInt(), 1);
        }
        q.finish();
    }
}

TEST_P(ApanhaTest, StockCommittedBeforeThePreviousListIsNotHandedOutAndRepescagemListsOldOrders)
{
    const QDateTime anterior(QDate(2026, 12, 10), QTime(8, 0));
    // The closed wave carries the same time as `anterior`: order 30 was released before it, order
    // 31 after it.
    onda(1, "2026-12-10T08:00:00", QStringLiteral("S"));
    pedido(30, "C00001", "2026-12-05T10:00:00"); // before the previous list, still open
    item("ORC", 30, "L00001", 6);
    pedido(31, "C00002", "2026-12-15T10:00:00");
    item("ORC", 31, "L00001", 2);
    item("ORC", 31, "L00002", 1);
    estoque("L00001", 6);
    estoque("L00002", 3);

    // All six copies belong to order 30: order 31 gets none of them.
    GeracaoApanha g = gera(TipoApanha::PorCliente, false, anterior);
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(linhas("L00001"), QString());
    // L00002 has 3 copies and no earlier order holds any, so order 31 gets its 1. This shows that
    // the order itself was eligible and only the stock of L00001 kept it out.
    EXPECT_EQ(linhas("L00002"), QStringLiteral("31:1"));

    // "Repescagem" serves order 30 again, less the two copies order 31 (released
    // before the list just built) holds; the old list is gone.
    g = gera(TipoApanha::PorCliente, true, g.hora);
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    // Order 30 asks for 6 but gets 6 − 2 = 4.
    EXPECT_EQ(linhas("L00001"), QStringLiteral("30:4"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where nbook = 'L00009'")), 0);
}

TEST_P(ApanhaTest, NothingToPickKeepsTheOldList)
{
    onda(1, "2026-12-18T06:00:00");
    const GeracaoApanha g = gera(TipoApanha::PorCliente);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.erro, QStringLiteral("Não existem itens a separar"));
    // A refused build must leave the table as it found it, so the old rows may not be lost before
    // there is something to replace them.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep")), 1);
}

TEST_P(ApanhaTest, WavesAreNumberedKeptWhileOpenAndLimitedToTwenty)
{
    // Released after both hand-written waves, so the first build finds it without repescagem.
    pedido(40, "C00001", "2026-12-17T10:00:00");
    item("ORC", 40, "L00001", 2);
    estoque("L00001", 5);
    onda(1, "2026-12-16T08:00:00");
    onda(2, "2026-12-16T09:00:00");

    // Waves 1 and 2 still open: the new wave 3 deletes nothing.
    GeracaoApanha g = gera(TipoApanha::Numerada);
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(g.napanha, 3);
    EXPECT_EQ(linhas("L00001", 3), QStringLiteral("40:2"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where napanha < 3")), 2);

    // Waves 1 to 20 open: the 21st is refused naming wave 1, nothing written.
    for (int n = 4; n <= 20; ++n)
        onda(n, "2026-12-16T10:00:00");
    const int antes = conta(QStringLiteral("select count(*) from axitsep"));
    // Order 40 is already on wave 3, so repescagem is needed to reach it again; the refusal then
    // comes from the limit and not from a lack of items.
    g = gera(TipoApanha::Numerada, true);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.erro, QStringLiteral("Existem atualmente 20 apanhas em aberto.\rTermine a Apanha 1 para criar uma nova"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep")), antes);

    // Wave 1 closed: the next build deletes it, as every wave older than the oldest open.
    exec(QStringLiteral("UPDATE AXITSEP SET SEPARADO = 'S' WHERE NAPANHA = 1"));
    g = gera(TipoApanha::Numerada, true);
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    // With wave 1 closed 19 are open, which is under the limit. The new number follows the highest
    // one, 20 + 1, and the freed 1 is not used again.
    EXPECT_EQ(g.napanha, 21);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where napanha = 1")), 0);
}

TEST_P(ApanhaTest, ABranchOrderIsNamedByTheRequestingBranch)
{
    pedido(50, "001", "2026-12-17T10:00:00", "002");
    item("PEDFIL", 50, "L00002", 2);
    estoque("L00002", 2);
    for (TipoApanha tipo : {TipoApanha::PorCliente, TipoApanha::Numerada}) {
        ASSERT_TRUE(gera(tipo, true).ok);
        // Rows are not cleared between the two builds, so the highest IDSEP is read to get the row
        // of the latest one.
        EXPECT_EQ(scalar(QStringLiteral("select cliforn from axitsep where nped = 50 order by idsep desc")).toString().trimmed(),
                  QStringLiteral("002"));
        EXPECT_EQ(scalar(QStringLiteral("select nomecli from axitsep where nped = 50 order by idsep desc")).toString().trimmed(),
                  QStringLiteral("FILIAL CENTRO"));
    }
}

TEST_P(ApanhaTest, GroupedCommitmentsAgreeWithTheProductRoutine)
{
    pedido(60, "C00001", "2026-12-01T10:00:00");
    pedido(61, "C00002", "2026-12-02T10:00:00");
    pedido(62, "001", "2026-12-03T10:00:00", "002");
    pedido(63, "C00001", "2026-12-20T10:00:00"); // after the date: not counted
    // Two rows of one product in one order, the first partly written off, make the grouped reading
    // add up rows and subtract QTBAIXA.
    item("ORC", 60, "L00001", 4, 0, 1);
    item("ORC", 60, "L00001", 2);
    item("ORC", 61, "L00001", 3);
    item("PEDFIL", 62, "L00001", 5, 0, 2);
    item("ORC", 63, "L00001", 7);
    item("ORC", 61, "L00002", 1);
    // A third source of commitments: an OP "R" order whose units are in RESERVA. `pedido` makes
    // only OP "O" and "X", so it is inserted directly.
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, DTAUTORIZA) VALUES (64, 'R', 'E', '001', ?)"),
         {QDateTime(QDate(2026, 12, 4), QTime(9, 0))});
    exec(QStringLiteral("INSERT INTO RESERVA (NPED, NBOOK, FILIAL, QTDE, QTBAIXA) VALUES (64, 'L00001', '001', 2, 0)"));

    const QDateTime data(QDate(2026, 12, 10), QTime(0, 0));
    Comprometidos comp;
    comp.carrega(conn(), QStringLiteral("001"), data);
    // L00003 has no rows at all, which covers a product missing from the loaded totals; nped 0
    // stands for no particular order.
    for (const char* nbook : {"L00001", "L00002", "L00003"})
        for (int nped : {0, 60, 61, 62, 63, 64}) {
            SCOPED_TRACE(std::string(nbook) + " " + std::to_string(nped));
            EXPECT_EQ(comp.de(QString::fromLatin1(nbook), nped),
                      Bib::QtdeComprometida(QString::fromLatin1(nbook), nped, data));
        }
    // The fixed sum catches an error shared by both routines: order 60 gives 4 − 1 = 3 and 2,
    // order 61 gives 3, order 62 gives 5 − 2 = 3 and the reservation 2, 13 in all. The 7 of order
    // 63 stay out, being released after the date.
    EXPECT_EQ(comp.de(QStringLiteral("L00001"), 0), 3 + 2 + 3 + 3 + 2);
}

TEST_P(ApanhaTest, AnAdministratorDeletesTheWave)
{
    onda(1, "2026-12-16T08:00:00");
    onda(2, "2026-12-16T09:00:00");
    bool excluiu = false;
    // The text comes back on success too, so a caller must look at the flag, not at an empty
    // message, to know whether the wave was deleted.
    EXPECT_EQ(ExcluiApanha(conn(), QStringLiteral("001"), 2, &excluiu), QStringLiteral("A apanha atual foi excluida"));
    EXPECT_TRUE(excluiu);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where napanha = 2")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where napanha = 1")), 1);
}

TEST_P(ApanhaTest, TwoBuildsOfOneBranchAtOnceMakeOneWave)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    // Without an earlier list a build takes what was released since yesterday on the
    // server's clock: the order is released a minute ago.
    pedido(70, "C00001", QDateTime::currentDateTime().addSecs(-60));
    item("ORC", 70, "L00001", 3);
    estoque("L00001", 3);
    QStringList erros;
    std::mutex m;
    aoMesmoTempo(2, [&](db::Connection& c, int) {
        const GeracaoApanha g = GeraApanha(c, {TipoApanha::Numerada, QStringLiteral("001"), false, {}});
        // Taken only after the build returns: it guards the shared list, and locking earlier would
        // run the builds one after the other and remove the race.
        std::lock_guard<std::mutex> l(m);
        erros << g.erro;
    });
    // Either workstation may win, so the messages are sorted; the winner's empty one comes first.
    erros.sort();
    EXPECT_EQ(erros, (QStringList{QString(), QStringLiteral("Não existem itens a separar")}));
    EXPECT_EQ(conta(QStringLiteral("select count(distinct napanha) from axitsep")), 1);
    EXPECT_EQ(linhas("L00001"), QStringLiteral("70:3"));
}

// A build that waits for the branch's lock beyond the limit tells of the other user
// and leaves the old list whole.
TEST_P(ApanhaTest, ABuildBeyondTheLockLimitTellsOfTheOtherUserAndKeepsTheOldList)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    onda(1, "2026-12-16T08:00:00");
    // There is something to pick, so the build cannot end early with "Não existem itens a separar"
    // and has to meet the lock.
    pedido(70, "C00001", QDateTime::currentDateTime().addSecs(-60));
    item("ORC", 70, "L00001", 3);
    estoque("L00001", 3);
    // The lock's name ends in the branch code, "001", the same branch the build is asked for; with
    // another branch there the build would not wait.
    const QString erro = comSerieTravada(QStringLiteral("AXITSEP001"), [](db::Connection& c) {
        return GeraApanha(c, {TipoApanha::PorCliente, QStringLiteral("001"), false, {}}).erro;
    });
    EXPECT_EQ(erro, Bib::MensagemOutroUsuario());
    EXPECT_EQ(linhas("L00009"), QStringLiteral("1:1"));
    EXPECT_EQ(linhas("L00001"), QString());
}

// A clerk separates from the open wave while the next wave is built over the same
// order: the separation is recorded whole on the item, the shelf and the picking row,
// and scanning both waves to the end never separates more than was ordered.
TEST_P(ApanhaTest, ASeparationWhileTheNextWaveIsBuiltIsKeptAndNeverOverfillsTheOrder)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    pedido(70, "C00001", QDateTime::currentDateTime().addSecs(-60));
    item("ORC", 70, "L00001", 3);
    estoque("L00001", 3);
    ASSERT_TRUE(gera(TipoApanha::Numerada).ok);
    const qint64 idsep = scalar(QStringLiteral("select idsep from axitsep where napanha = 1")).toLongLong();
    ASSERT_GT(idsep, 0);
    // Each result is written by one workstation only and read after both have finished, so no
    // mutex is needed.
    Resultado separou;
    GeracaoApanha onda2;
    aoMesmoTempo(2, [&](db::Connection& c, int estacao) {
        if (estacao == 0)
            separou = SeparaItemApanha(c, idsep, 1, QStringLiteral("001"), false);
        else
            onda2 = GeraApanha(c, {TipoApanha::Numerada, QStringLiteral("001"), true, {}});
    });
    ASSERT_TRUE(separou.ok) << separou.erro.toStdString();
    // Both outcomes are accepted, since the order in which the two workstations get their locks is
    // not fixed.
    EXPECT_TRUE(onda2.ok || onda2.erro == QStringLiteral("Não existem itens a separar")) << onda2.erro.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nped = 70")), 1);
    EXPECT_EQ(conta(QStringLiteral("select qtsep from estoque where nbook = 'L00001'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select qtsep from axitsep where idsep = ?"), {idsep}), 1);
    // Wave 2 may not exist, in which case its first lookup finds nothing and the loop moves on.
    // Six tries exceed the 2 units still open, so separating too much would show in the sums
    // below.
    for (int napanha : {2, 1}) {
        for (int i = 0; i < 6; ++i) {
            const Espera e = ProximoPedido(conn(), napanha, QStringLiteral("001"), QStringLiteral("L00001"));
            if (!e.achou || !SeparaItemApanha(conn(), e.idsep, 1, QStringLiteral("001"), false).ok)
                break;
        }
    }
    // 1 unit from the race and 2 from the scans make the 3 ordered. Separation by picking row
    // skips the free-stock check, so the item's open quantity is what stops it here.
    EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nped = 70")), 3);
    EXPECT_EQ(conta(QStringLiteral("select qtsep from estoque where nbook = 'L00001'")), 3);
}

// A wave row the database refuses is left out alone: the other products' rows and the
// refused product's later orders are written, the refused product named once.
TEST_P(ApanhaTest, AWaveRowThatCannotBeWrittenIsLeftOutAlone)
{
    // Released a minute before order 71, so the refused row comes up before the later order for
    // the same product.
    pedido(70, "C00001", QDateTime::currentDateTime().addSecs(-120));
    pedido(71, "C00002", QDateTime::currentDateTime().addSecs(-60));
    item("ORC", 70, "L00001", 2);
    item("ORC", 70, "L00002", 1);
    item("ORC", 71, "L00002", 1);
    estoque("L00001", 5);
    estoque("L00002", 5);
    // The database refuses order 70's row of L00002.
    if (conn().dialect().isPostgres()) {
        // The function body is itself a quoted string, hence the doubled quotes. In PostgreSQL a
        // failed statement spoils the whole transaction unless it is rolled back to a savepoint,
        // so this engine shows whether one row's failure is contained.
        exec(QStringLiteral("create function recusa_apanha() returns trigger language plpgsql as "
                            "'begin if new.nped = 70 and new.nbook = ''L00002'' then raise exception ''recusada''; "
                            "end if; return new; end'"));
        exec(QStringLiteral("create trigger recusa_apanha before insert on axitsep for each row "
                            "execute function recusa_apanha()"));
    } else {
        // Here raise(abort) undoes only the refused insert and leaves the transaction usable.
        exec(QStringLiteral("create trigger recusa_apanha before insert on axitsep "
                            "when new.nped = 70 and new.nbook = 'L00002' begin select raise(abort, 'recusada'); end"));
    }
    const GeracaoApanha g = gera(TipoApanha::Numerada);
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(g.falhas, QStringList{QStringLiteral("L00002")});
    // Three rows were due and one was refused; the build still reports success, and `falhas` is
    // where the gap shows.
    EXPECT_EQ(g.linhas, 2);
    EXPECT_EQ(linhas("L00001"), QStringLiteral("70:2"));
    EXPECT_EQ(linhas("L00002"), QStringLiteral("71:1"));
}

// Parameterised tests run only once they are instantiated; without this line none of the bodies
// above would execute.
NVX_INSTANTIATE_DB_TEST(ApanhaTest);

} // namespace
} // namespace nvx::shipping::separacao
