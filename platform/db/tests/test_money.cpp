// Money columns keep amounts rounded to four decimals, so that equal amounts are
// equal on both engines, in new databases and in ones whose column is older.
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaddl.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/table.h"
#include "platform/testing/dbfixture.h"

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

TEST(RoundMoney, RoundsToTenThousandthsHalvesAwayFromZero)
{
    struct Case {
        double value;
        double stored;
    };
    const Case cases[] = {
        {0.1 + 0.2, 0.3},
        {-(0.1 + 0.2), -0.3},
        {1.23456, 1.2346},
        {-1.23456, -1.2346},
        {0.00005, 0.0001},
        {12345678.12344, 12345678.1234},
        {19.9, 19.9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nvx::roundMoney(c.value), c.stored) << c.value;
}

TEST(RoundMoney, MoneyColumnsAreExactDecimalsOnBothEngines)
{
    ColumnDef c;
    c.name = QStringLiteral("VALOR");
    c.type = ColType::Currency;
    EXPECT_EQ(SchemaDdl(Backend::PostgreSQL).columnType(c), QStringLiteral("NUMERIC(19,4)"));
    EXPECT_EQ(SchemaDdl(Backend::SQLite).columnType(c), QStringLiteral("NUMERIC(19,4)"));
    EXPECT_EQ(fieldTypeOf(ColType::Currency), FieldType::Currency);
}

class MoneyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // An older database whose money column was made as a plain real.
        conn().exec(QStringLiteral("CREATE TABLE VELHA (ID INTEGER PRIMARY KEY, VAL %1)")
                        .arg(isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE")));
        schema.table("MOV").integer("ID").currency("VAL").real("TAXA").primaryKey({"ID"});
        schema.table("VELHA").integer("ID").currency("VAL").primaryKey({"ID"});
        conn().setSchema(&schema);
        SchemaUpdater(conn(), schema).apply();
    }
    int matching(const QString& table, const QString& condition)
    {
        return conn().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, condition)).toInt();
    }
    Schema schema;
};

TEST_P(MoneyTest, AmountsPostedThroughDatasetsCompareEqualToTheirDecimal)
{
    for (const QString table : {QStringLiteral("MOV"), QStringLiteral("VELHA")}) {
        Table t(&conn(), table);
        t.open();
        t.append();
        t["ID"] = 1;
        t["VAL"] = 0.1 + 0.2;
        t.post();
        EXPECT_EQ(t["VAL"].asFloat(), 0.3);
        EXPECT_EQ(matching(table, QStringLiteral("VAL = 0.3")), 1) << table.toStdString();

        // An edit rounds the same way, and the row reads back as stored.
        t.edit();
        t["VAL"] = 1.1 * 3; // 3.3000000000000003
        t.post();
        EXPECT_EQ(matching(table, QStringLiteral("VAL = 3.3")), 1) << table.toStdString();
        t.close();
        t.open();
        EXPECT_EQ(t["VAL"].asCurrency(), nvx::Currency::fromRaw(33000));
        EXPECT_EQ(t["VAL"].asFloat(), 3.3);
    }
}

TEST_P(MoneyTest, CurrencyParametersGoInAsTheirExactAmountAndRatesStayReal)
{
    conn().exec(QStringLiteral("INSERT INTO MOV (ID, VAL, TAXA) VALUES (?, ?, ?)"),
                {1, QVariant::fromValue(nvx::Currency::fromDouble(0.1) + nvx::Currency::fromDouble(0.2)), 1.0 / 3.0});
    EXPECT_EQ(matching(QStringLiteral("MOV"), QStringLiteral("VAL = 0.3")), 1);
    // The dataset's money fields round, its real fields keep every digit.
    Table t(&conn(), QStringLiteral("MOV"));
    t.open();
    EXPECT_EQ(t["TAXA"].asFloat(), 1.0 / 3.0);
    t.edit();
    t["TAXA"] = 2.0 / 3.0;
    t["VAL"] = 1.23456;
    t.post();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TAXA FROM MOV")).toDouble(), 2.0 / 3.0);
    EXPECT_EQ(matching(QStringLiteral("MOV"), QStringLiteral("VAL = 1.2346")), 1);
}

TEST_P(MoneyTest, AmountsComputedInTheStatementOrBoundUnroundedStayExact)
{
    // A money column made as a plain real keeps its type on the server: there only
    // what datasets and Currency values write is rounded.
    QStringList tables{QStringLiteral("MOV")};
    if (!isPostgres())
        tables << QStringLiteral("VELHA");
    for (const QString& table : tables) {
        conn().exec(QStringLiteral("INSERT INTO %1 (ID, VAL) VALUES (1, ?)").arg(table), {0.1 + 0.2});
        EXPECT_EQ(matching(table, QStringLiteral("VAL = 0.3")), 1) << table.toStdString();
        conn().exec(QStringLiteral("UPDATE %1 SET VAL = 0").arg(table));
        for (int i = 0; i < 10; ++i)
            conn().exec(QStringLiteral("UPDATE %1 SET VAL = VAL + :d WHERE ID = 1").arg(table), {0.1});
        EXPECT_EQ(matching(table, QStringLiteral("VAL = 1")), 1) << table.toStdString();
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VAL FROM %1").arg(table)).toDouble(), 1.0);
    }
}

NVX_INSTANTIATE_DB_TEST(MoneyTest);

} // namespace
