// Writing off future-delivery items: nothing delivered, part delivered (split by the
// quantity delivered when the step runs, a shipment committed while it waits counted),
// and an item closed meanwhile. Both engines.
#include "orders/reservas/baixaentregafutura.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmbxped.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

using namespace nvx;

namespace {

// Drives the write-off of movcli sale items through a direct call, through the screen and against
// a competing connection, then reads the rows back. Each test inserts the ctr header itself, as
// the helper only adds items to order 10. An undelivered item is closed in place as 'B', while a
// part-delivered one shrinks to its delivered quantity as 'J' and gains a new 'B' row for the
// rest.
class BaixaEFTest : public nvx::testing::ReservasTest {
protected:
    // The price is fixed at 10, so callers pass vlvenda as qtde times 10 to keep the split values
    // checkable. baixa is not set, which leaves the item open.
    qint64 itemVenda(const char* nbook, int qtde, int qtbaixa, double vlvenda)
    {
        exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, prlista, vlvenda) values (10, ?, ?, ?, 10, 10, ?)",
             {QString::fromLatin1(nbook), qtde, qtbaixa, vlvenda});
        // The highest nreg is the row just added, because nothing else inserts into movcli at this
        // point.
        return scalar("select max(nreg) from movcli").toLongLong();
    }
};

TEST_P(BaixaEFTest, NothingDeliveredClosesPartDeliveredSplitsClosedIsNamed)
{
    exec("insert into ctr (nped, op, dtped, cliforn, filial) values (10, 'I', ?, 'CL0001', '001')",
         {QDateTime(QDate(2024, 3, 1), QTime(9, 0))});
    const qint64 inteiro = itemVenda("000001", 5, 0, 50);
    const qint64 parte = itemVenda("000002", 10, 2, 100);
    const qint64 fechado = itemVenda("000003", 3, 0, 30);
    // Closed before the call, so it must be left out of the count and reported by its nbook.
    exec("update movcli set baixa = 'B', qtbaixa = 3 where nreg = ?", {fechado});
    // A shipment posted after the listing: 4 delivered now, not the 2 listed.
    exec("update movcli set qtbaixa = 4 where nreg = ?", {parte});
    // Only the nregs are passed, so the delivered quantities have to come from the rows as they
    // stand now.
    const orders::ResultadoBaixaEF r = orders::BaixaEntregaFutura({inteiro, parte, fechado});
    EXPECT_EQ(r.baixados, 2);
    EXPECT_EQ(r.jaBaixados, QStringList{QStringLiteral("000003")});
    EXPECT_EQ(scalar("select baixa from movcli where nreg = ?", {inteiro}).toString(), QStringLiteral("B"));
    // Closing raises qtbaixa from 0 to the full 5, leaving no open quantity.
    EXPECT_EQ(conta("select qtbaixa from movcli where nreg = ?", {inteiro}), 5);
    EXPECT_EQ(scalar("select baixa from movcli where nreg = ?", {parte}).toString(), QStringLiteral("J"));
    EXPECT_EQ(conta("select qtde from movcli where nreg = ?", {parte}), 4);
    // The value is shared by quantity: 4 of 10 keeps 40 of the 100, and the new row for 6 takes
    // the other 60.
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from movcli where nreg = ?", {parte}).toDouble(), 40);
    EXPECT_EQ(conta("select count(*) from movcli where nbook = '000002' and baixa = 'B' and qtde = 6 and qtbaixa = 6 "
                    "and prunit = 10"),
              1);
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from movcli where nbook = '000002' and baixa = 'B'").toDouble(), 60);
    // Run again: nothing is written off twice.
    EXPECT_EQ(orders::BaixaEntregaFutura({inteiro, parte}).baixados, 0);
    // Three items inserted plus one row from the split; a fifth would mean a second split.
    EXPECT_EQ(conta("select count(*) from movcli"), 4);
}

// The screen of the main window's command: the branch's open items of future-delivery
// sales listed without a limit date, marked and written off.
TEST_P(BaixaEFTest, ScreenListsOpenItemsAndWritesOffTheMarkedOnes)
{
    produto("000001");
    produto("000002");
    // Order 11 belongs to branch 002, so its item must stay off the list. Order 10 is dated 2030
    // to show that a late date does not hide it.
    exec("insert into ctr (nped, op, dtped, cliforn, filial) values (10, 'I', ?, 'CL0001', '001'), "
         "(11, 'I', ?, 'CL0001', '002')",
         {QDateTime(QDate(2030, 3, 1), QTime(9, 0)), QDateTime(QDate(2024, 3, 1), QTime(9, 0))});
    const qint64 a = itemVenda("000001", 10, 4, 100);
    itemVenda("000002", 2, 0, 20);
    exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, prlista) values (11, '000001', 3, 0, 10, 10)");
    abre<orders::TFrmBxEF>(QStringLiteral("TFrmBxEF"), [&](orders::TFrmBxEF& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Entrega Futura"));
        EXPECT_FALSE(f.EdtData->isVisible());
        nvx::testing::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nbook")), (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
        marcaLinha(*f.Lista, QStringLiteral("nreg"), a);
        nvx::testing::click(f, QStringLiteral("BtnOK"));
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
    EXPECT_EQ(scalar("select baixa from movcli where nreg = ?", {a}).toString(), QStringLiteral("J"));
    EXPECT_EQ(conta("select count(*) from movcli where baixa = 'B' and qtde = 6"), 1);
    // The two still open are the unmarked 000002 and the other branch's item; coalesce counts a
    // null baixa as open too.
    EXPECT_EQ(conta("select count(*) from movcli where coalesce(baixa, '') = ''"), 2);
}

// A shipment posted at another workstation while the write-off waits on the item: the
// split follows the quantity delivered once the shipment committed.
TEST_P(BaixaEFTest, AShipmentPostedWhileTheWriteOffWaitsIsCounted)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    exec("insert into ctr (nped, op, dtped, cliforn, filial) values (10, 'I', ?, 'CL0001', '001')",
         {QDateTime(QDate(2024, 3, 1), QTime(9, 0))});
    const qint64 parte = itemVenda("000001", 10, 2, 100);
    std::atomic<bool> segurando{false};
    std::string erro;
    std::thread remessa([&] {
        try {
            // A connection of its own, so that its open transaction can block the write-off.
            db::Connection s;
            s.open(tempDb().params());
            s.exec(QStringLiteral("begin"));
            // Uncommitted, this update holds the row lock until the commit below.
            s.exec(QStringLiteral("update movcli set qtbaixa = 4 where nreg = ?"), {parte});
            segurando = true;
            // Polls until some session waits on a lock, for about 10 seconds at most (400 times 25
            // ms), then commits either way so the test cannot hang.
            for (int i = 0; i < 400; ++i) {
                if (s.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                            "and wait_event_type = 'Lock'"))
                        .toInt()
                    >= 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            s.exec(QStringLiteral("commit"));
            s.close();
        } catch (const std::exception& e) {
            erro = e.what();
            // Set on failure too, or the main thread would loop forever.
            segurando = true;
        }
    });
    // Starting before the lock is held could let the write-off read the old quantity of 2.
    while (!segurando)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const orders::ResultadoBaixaEF r = orders::BaixaEntregaFutura({parte});
    // Joined before erro is read, since the thread may still write it until then.
    remessa.join();
    EXPECT_TRUE(erro.empty()) << erro;
    EXPECT_EQ(r.baixados, 1);
    // A split from the quantity before the shipment would give 2 and 8 instead of 4 and 6.
    EXPECT_EQ(conta("select qtde from movcli where nreg = ?", {parte}), 4);
    EXPECT_EQ(scalar("select baixa from movcli where nreg = ?", {parte}).toString(), QStringLiteral("J"));
    EXPECT_EQ(conta("select count(*) from movcli where baixa = 'B' and qtde = 6 and qtbaixa = 6"), 1);
}

NVX_INSTANTIATE_DB_TEST(BaixaEFTest);

} // namespace
