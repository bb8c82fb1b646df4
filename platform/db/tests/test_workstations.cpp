// Two workstations on one database: what one does while the other works never
// loses or half-writes data, and what goes wrong reaches the user in Portuguese.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

class WorkstationsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        schema.table("EST").text("NBOOK", 6).integer("DISP").currency("SALDO").text("OBS", 20).date("DT").primaryKey({"NBOOK"});
        conn().setSchema(&schema);
        SchemaUpdater(conn(), schema).apply();
        conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP, SALDO, DT) VALUES ('000001', 10, 100, '2024-03-05')"));
        other.open(tempDb().params());
        other.setSchema(&schema);
    }
    void TearDown() override
    {
        other.close();
        DbTest::TearDown();
    }
    int disp(Connection& c) { return c.scalar(QStringLiteral("SELECT DISP FROM EST WHERE NBOOK='000001'")).toInt(); }
    int rows() { return conn().scalar(QStringLiteral("SELECT count(*) FROM EST")).toInt(); }

    Schema schema;
    Connection other; // the second workstation
};

TEST_P(WorkstationsTest, ACommitAfterAFailedStatementRaisesAndKeepsNothing)
{
    {
        Transaction tr(conn());
        conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000010', 1)"));
        EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000001', 1)")), DbError);
        EXPECT_TRUE(conn().transactionFailed());
        try {
            tr.commit();
            FAIL() << "the commit of a spoilt transaction succeeded";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::TransactionFailed);
            EXPECT_EQ(e.message(), DbError::messageOf(DbError::Kind::TransactionFailed));
        }
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(conn().transactionDepth(), 0);

    // A failure of a dataset's statement spoils the transaction too.
    {
        Transaction tr(conn());
        conn().exec(QStringLiteral("UPDATE EST SET DISP = 0"));
        Query q(&conn());
        q.setSql(QStringLiteral("select * from NO_SUCH_TABLE where A=:a"));
        EXPECT_THROW(q.open(), DbError);
        EXPECT_THROW(tr.commit(), DbError);
    }
    EXPECT_EQ(disp(conn()), 10);

    // A failure under its own savepoint (tryExec, an inner guard rolled back) does
    // not: the rest of the transaction is kept.
    {
        Transaction tr(conn());
        conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000011', 1)"));
        EXPECT_FALSE(conn().tryExec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000001', 1)")));
        try {
            Transaction inner(conn());
            conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000001', 1)"));
            inner.commit();
        } catch (const DbError&) {
        }
        conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000012', 1)"));
        tr.commit();
    }
    EXPECT_EQ(rows(), 3);

    // The commit of an inner level that failed raises as well; the connection is
    // usable for the next step.
    {
        Transaction tr(conn());
        Transaction inner(conn());
        EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO EST (NBOOK) VALUES ('000001')")), DbError);
        EXPECT_THROW(inner.commit(), DbError);
        conn().exec(QStringLiteral("INSERT INTO EST (NBOOK, DISP) VALUES ('000013', 1)"));
        tr.commit();
    }
    EXPECT_EQ(rows(), 4);
}

TEST_P(WorkstationsTest, TheSecondOfTwoEditsOfOneRowIsRefusedAndNothingIsLost)
{
    Table a(&conn(), QStringLiteral("EST"));
    Table b(&other, QStringLiteral("EST"));
    a.open();
    b.open();
    a.edit();
    a["DISP"] = a["DISP"].asInteger() - 3;
    b.edit();
    b["DISP"] = b["DISP"].asInteger() - 2;
    a.post();
    try {
        b.post();
        FAIL() << "the second edit overwrote the first";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Conflict);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O registro foi alterado ou excluído por outro usuário."))) << e.message().toStdString();
    }
    EXPECT_EQ(b.state(), DataSetState::Edit);
    EXPECT_EQ(disp(conn()), 7);
    b.cancel();

    // Read again, the edit goes through; an edit of a column nobody else touched
    // is not refused by a change to another column.
    b.refresh();
    b.edit();
    b["DISP"] = b["DISP"].asInteger() - 2;
    b.post();
    EXPECT_EQ(disp(conn()), 5);
    a.edit();
    a["OBS"] = QStringLiteral("conferido");
    a.post();
    EXPECT_EQ(disp(conn()), 5);

    // A row removed by one workstation cannot be edited by the other, and a row
    // changed by one is not deleted by the other.
    Table c(&other, QStringLiteral("EST"));
    c.open();
    a.edit();
    a["DT"] = QDate(2025, 1, 2);
    a.post();
    EXPECT_THROW(c.remove(), DbError);
    EXPECT_EQ(rows(), 1);
    c.refresh();
    c.remove();
    EXPECT_EQ(rows(), 0);
    a.edit();
    a["DISP"] = 1;
    EXPECT_THROW(a.post(), DbError);
    EXPECT_EQ(rows(), 0);
}

TEST_P(WorkstationsTest, UntouchedRowsPostAfterInsertAndAgainWithNullsAndDates)
{
    // The row as this workstation last wrote it is what the next edit expects.
    Table t(&conn(), QStringLiteral("EST"));
    t.open();
    t.append();
    t["NBOOK"] = QStringLiteral("000002");
    t.post();
    t.edit();
    t["DISP"] = 4;
    t["DT"] = QDate(2024, 12, 31);
    t["SALDO"] = 0.1 + 0.2;
    t.post();
    t.edit();
    t["DISP"] = 5;
    t["DT"] = QDate(2025, 1, 1);
    t["SALDO"] = 1.5;
    t["OBS"] = QStringLiteral("ok");
    t.post();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DISP FROM EST WHERE NBOOK='000002' AND SALDO = 1.5 AND DT = '2025-01-01'")).toInt(), 5);
    t.remove();
    EXPECT_EQ(rows(), 1);
}

TEST_P(WorkstationsTest, CountersMovedInTheStatementByTwoWorkstationsAddUp)
{
    const QString move = QStringLiteral("UPDATE EST SET DISP = DISP + :d, SALDO = SALDO + :v WHERE NBOOK = '000001'");
    for (int i = 0; i < 5; ++i) {
        Transaction ta(conn());
        conn().exec(move, {-1, QVariant::fromValue(nvx::Currency::fromRaw(-1250))});
        ta.commit();
        Transaction tb(other);
        other.exec(move, {-2, QVariant::fromValue(nvx::Currency::fromRaw(-2500))});
        tb.commit();
    }
    EXPECT_EQ(disp(other), -5);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM EST WHERE SALDO = 98.125")).toInt(), 1);
}

TEST_P(WorkstationsTest, ARowHeldByTheOtherWorkstationFailsAsInUseAfterTheWaitLimit)
{
    ConnectionParams p = tempDb().params();
    p.lockTimeoutSeconds = 1;
    other.open(p);
    Transaction tr(conn());
    conn().exec(QStringLiteral("UPDATE EST SET DISP = 9"));
    try {
        other.exec(QStringLiteral("UPDATE EST SET DISP = 8"));
        FAIL() << "the held row was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Locked);
        EXPECT_EQ(e.message(), QStringLiteral("Registro em uso por outra estação. Tente novamente."));
    }
    tr.commit();
    EXPECT_EQ(disp(other), 9);
}

TEST_P(WorkstationsTest, PreparedStatementsSurviveAColumnAddedByTheOtherWorkstation)
{
    const QString byKey = QStringLiteral("SELECT * FROM EST WHERE NBOOK = ?");
    Query q(&conn());
    q.setSql(QStringLiteral("select * from EST where NBOOK = :nbook"));
    q.setParam(QStringLiteral("nbook"), QStringLiteral("000001"));
    q.open();
    q.close();
    EXPECT_EQ(conn().scalar(byKey, {QStringLiteral("000001")}).toString(), QStringLiteral("000001"));

    other.exec(QStringLiteral("ALTER TABLE EST ADD COLUMN NOVA INTEGER"));
    other.exec(QStringLiteral("UPDATE EST SET NOVA = 7"));

    // Unprepared texts, prepared statements and datasets all see the new column.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT * FROM EST")).toString(), QStringLiteral("000001"));

    EXPECT_EQ(conn().scalar(byKey, {QStringLiteral("000001")}).toString(), QStringLiteral("000001"));
    q.open();
    ASSERT_NE(q.findField(QStringLiteral("NOVA")), nullptr);
    EXPECT_EQ(q[QStringLiteral("NOVA")].asInteger(), 7);
    q.close();

    // Inside a transaction the server spoils the transaction: the step fails
    // whole, and repeated it runs.
    other.exec(QStringLiteral("ALTER TABLE EST ADD COLUMN OUTRA INTEGER"));
    try {
        Transaction tr(conn());
        conn().exec(QStringLiteral("UPDATE EST SET DISP = 1"));
        conn().scalar(byKey, {QStringLiteral("000001")});
        tr.commit();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::SchemaChanged);
        EXPECT_EQ(disp(conn()), 10);
    }
    Transaction tr(conn());
    conn().exec(QStringLiteral("UPDATE EST SET DISP = 1"));
    EXPECT_EQ(conn().scalar(byKey, {QStringLiteral("000001")}).toString(), QStringLiteral("000001"));
    tr.commit();
    EXPECT_EQ(disp(other), 1);
}

NVX_INSTANTIATE_DB_TEST(WorkstationsTest);

} // namespace
