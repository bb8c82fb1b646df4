#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/enginenative.h"
#include "platform/db/parallelread.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

class ParallelReadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        conn().exec(QStringLiteral("create table PR (K integer primary key, V integer)"));
        Transaction t(conn());
        for (int k = 1; k <= 400; ++k)
            conn().exec(QStringLiteral("insert into PR (K, V) values (?, ?)"), {k, k % 7});
        t.commit();
    }

    static qlonglong count(Connection& c) { return c.scalar(QStringLiteral("select count(*) from PR")).toLongLong(); }
};

// Every part reads the rows as they stood at one instant, while another workstation
// commits a row after another all along: the parts' connections open one after the
// other, yet none sees a row committed after the read began, at its start or later;
// between them the parts cover the table once.
TEST_P(ParallelReadTest, EveryPartReadsTheSameInstantWhateverIsCommittedMeanwhile)
{
    constexpr int parts = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        Connection other;
        other.open(tempDb().params());
        for (int k = 1000; !stop; ++k) {
            Transaction t(other);
            other.exec(QStringLiteral("insert into PR (K, V) values (?, 0)"), {k});
            t.commit();
            ++written;
        }
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (written < 5 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::mutex m;
    std::vector<qlonglong> counts, sums(parts);
    std::vector<Qt::HANDLE> threads(parts);
    readInParallel(conn(), parts, [&](Connection& c, int part) {
        const qlonglong first = count(c);
        const int before = written;
        while (written < before + 5 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const qlonglong later = count(c);
        const qlonglong s =
            c.scalar(QStringLiteral("select sum(V) from PR where K % ? = ?"), {parts, part}).toLongLong();
        std::lock_guard<std::mutex> l(m);
        counts.push_back(first);
        counts.push_back(later);
        sums[size_t(part)] = s;
        threads[size_t(part)] = QThread::currentThreadId();
    });
    stop = true;
    writer.join();
    ASSERT_EQ(counts.size(), size_t(2 * parts));
    for (qlonglong n : counts)
        EXPECT_EQ(n, counts.front());
    EXPECT_GE(counts.front(), 405);
    qlonglong total = 0;
    for (int i = 0; i < parts; ++i) {
        total += sums[size_t(i)];
        EXPECT_NE(threads[size_t(i)], QThread::currentThreadId());
    }
    qlonglong expected = 0;
    for (int k = 1; k <= 400; ++k)
        expected += k % 7;
    EXPECT_EQ(total, expected);
    EXPECT_EQ(count(conn()), 400 + written);
    EXPECT_FALSE(conn().inTransaction());
}

// Inside the caller's transaction the parts read what it reads (on SQLite it
// already holds the write lock), and the transaction goes on as it was.
TEST_P(ParallelReadTest, InsideATransactionThePartsReadWhatItReadsAndItGoesOn)
{
    Transaction t(conn());
    std::atomic<qlonglong> seen{0};
    readInParallel(conn(), 3, [&](Connection& c, int) { seen += count(c); });
    EXPECT_EQ(seen, 3 * 400);
    EXPECT_TRUE(conn().inTransaction());
    conn().exec(QStringLiteral("insert into PR (K, V) values (2000, 1)"));
    t.commit();
    EXPECT_EQ(count(conn()), 401);
}

// A failing part goes up on the caller's thread after the others ended; nothing is
// left held: the caller writes at once, and a second read runs.
TEST_P(ParallelReadTest, AFailingPartGoesUpAndLeavesNothingHeld)
{
    std::atomic<int> ended{0};
    EXPECT_THROW(readInParallel(conn(), 3,
                                [&](Connection& c, int part) {
                                    if (part == 1)
                                        c.scalar(QStringLiteral("select nothing from NOSUCHTABLE"));
                                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                    count(c);
                                    ++ended;
                                }),
                 DbError);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(conn().inTransaction());
    {
        Transaction t(conn());
        conn().exec(QStringLiteral("update PR set V = V + 1 where K = 1"));
        t.commit();
    }
    std::atomic<int> runs{0};
    readInParallel(conn(), 2, [&](Connection& c, int) { runs += count(c) == 400; });
    EXPECT_EQ(runs, 2);
}

// Which connection a part reads on: the server session, or the file's handle.
qlonglong sessionOf(Connection& c)
{
    if (c.backend() == Backend::PostgreSQL)
        return c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
    return qlonglong(reinterpret_cast<quintptr>(sqliteHandle(c)));
}

// Waits until none of the server sessions `pids` is left (they end a moment after
// their client closes them).
bool sessionsEnded(Connection& c, const std::set<qlonglong>& pids)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
        int left = 0;
        for (qlonglong pid : pids)
            left += c.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"), {pid}).toInt();
        if (left == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A second read goes through the connections the first one opened, and each part
// sees the rows another workstation committed between the two; the kept
// connections close when the caller's does (on SQLite the last one to close takes
// the log back into the file and removes it).
TEST_P(ParallelReadTest, ASecondReadReusesTheConnectionsAndSeesWhatWasCommittedMeanwhile)
{
    constexpr int parts = 4;
    std::mutex m;
    auto read = [&](std::multiset<qlonglong>& counts) {
        std::set<qlonglong> sessions;
        readInParallel(conn(), parts, [&](Connection& c, int) {
            const qlonglong n = count(c);
            const qlonglong s = sessionOf(c);
            std::lock_guard<std::mutex> l(m);
            counts.insert(n);
            sessions.insert(s);
        });
        return sessions;
    };
    std::multiset<qlonglong> before, after;
    const std::set<qlonglong> first = read(before);
    EXPECT_EQ(before, (std::multiset<qlonglong>{400, 400, 400, 400}));
    Connection other;
    other.open(tempDb().params());
    {
        Transaction t(other);
        other.exec(QStringLiteral("insert into PR (K, V) values (5000, 1), (5001, 2)"));
        t.commit();
    }
    const std::set<qlonglong> second = read(after);
    EXPECT_EQ(after, (std::multiset<qlonglong>{402, 402, 402, 402}));
    EXPECT_EQ(first.size(), size_t(parts));
    EXPECT_EQ(second, first);

    const QString file = conn().params().file;
    conn().close();
    if (isPostgres()) {
        EXPECT_TRUE(sessionsEnded(other, second));
    } else {
        other.close();
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    }
}

// A connection is kept only when its part ended cleanly: one whose part failed,
// and one its part closed, are not given back, and one whose server session ended
// while it was kept is replaced; the next read runs whole on sound connections.
TEST_P(ParallelReadTest, AFailedOrBrokenConnectionIsNeverReused)
{
    constexpr int parts = 4;
    std::mutex m;
    std::vector<qlonglong> firstSessions(parts);
    EXPECT_THROW(readInParallel(conn(), parts,
                                [&](Connection& c, int part) {
                                    const qlonglong s = sessionOf(c);
                                    {
                                        std::lock_guard<std::mutex> l(m);
                                        firstSessions[size_t(part)] = s;
                                    }
                                    if (part == 1)
                                        c.scalar(QStringLiteral("select nothing from NOSUCHTABLE"));
                                    if (part == 0)
                                        c.close();
                                }),
                 DbError);
    if (isPostgres()) {
        // Part 2's connection is kept; its session is ended from the server's side.
        conn().scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {firstSessions[2]});
        ASSERT_TRUE(sessionsEnded(conn(), {firstSessions[2]}));
    }
    std::set<qlonglong> sessions;
    std::atomic<int> whole{0};
    readInParallel(conn(), parts, [&](Connection& c, int) {
        whole += count(c) == 400;
        const qlonglong s = sessionOf(c);
        std::lock_guard<std::mutex> l(m);
        sessions.insert(s);
    });
    EXPECT_EQ(whole, parts);
    if (isPostgres()) {
        EXPECT_EQ(sessions.count(firstSessions[1]), 0u);
        EXPECT_EQ(sessions.count(firstSessions[2]), 0u);
        EXPECT_EQ(sessions.count(firstSessions[3]), 1u);
    }
}

NVX_INSTANTIATE_DB_TEST(ParallelReadTest);

// A database in memory cannot be opened again: its parts run in turn on it.
TEST(ParallelReadMemory, ADatabaseInMemoryIsReadPartByPartOnItself)
{
    Connection c;
    ConnectionParams p;
    p.file = QStringLiteral(":memory:");
    c.open(p);
    c.exec(QStringLiteral("create table PR (K integer)"));
    c.exec(QStringLiteral("insert into PR values (1)"));
    std::vector<int> order;
    readInParallel(c, 3, [&](Connection& part, int i) {
        EXPECT_EQ(&part, &c);
        order.push_back(i);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

} // namespace
