/*
 * Checks that datasets opened over a live connection read, page, filter, edit and post rows the
 * same way on PostgreSQL and SQLite. The fixture declares three tables, builds them through
 * SchemaUpdater and gives the connection the same Schema, from which the tests expect field types
 * and widths. Data then goes both ways: rows written by plain SQL are read through Query, Table or
 * MemDataSet, and rows posted by a dataset are read back with conn().scalar, so a dataset is not
 * checked only against its own memory. Several tests reuse one statement text across runs,
 * datasets and connection sessions, to show that values and columns belong to a run and not to the
 * text.
 */
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

// A small declared table, created through the schema code as the program does.
class QueryTest : public DbTest {
protected:
    // The base fixture has to run first, because the steps after it already use conn(). The tables
    // are declared before apply(), which creates them from those declarations.
    void SetUp() override
    {
        DbTest::SetUp();
        schema.table("LV")
            .text("NBOOK", 6)
            .text("TITLE", 40)
            .currency("LIST")
            .date("DTCAD")
            .dateTime("DTATU")
            .boolean("ATIVO")
            .integer("QT")
            .primaryKey({"NBOOK"});
        schema.table("LOGX").autoInc("ID").text("TXT", 20).primaryKey({"ID"});
        // This table is declared without a primary key on purpose: the posting test needs a row
        // that can be recognised only by its contents.
        schema.table("SEMCHAVE").text("A", 5).integer("B");
        conn().setSchema(&schema);
        SchemaUpdater(conn(), schema).apply();
    }
    // Leaves LIST, DTCAD and DTATU null and sets ATIVO to true, which later tests rely on when
    // they count or filter by ATIVO.
    void addBook(const QString& nbook, const QString& title, int qt = 0)
    {
        conn().exec(QStringLiteral("INSERT INTO LV (NBOOK, TITLE, QT, ATIVO) VALUES (?,?,?,?)"), {nbook, title, qt, true});
    }
    // The connection is given this object's address, so it is a member and not a local of SetUp:
    // it has to be there while the test body runs.
    Schema schema;
};

TEST_P(QueryTest, OpensWithParametersAndReadsTypedFields)
{
    // One value of each declared kind goes in by position, so the reads below cover text, money,
    // date, date with time, boolean and integer.
    conn().exec(QStringLiteral("INSERT INTO LV (NBOOK, TITLE, LIST, DTCAD, DTATU, ATIVO, QT) VALUES (?,?,?,?,?,?,?)"),
                {QStringLiteral("000001"), QStringLiteral("Dom Casmurro"), 39.9, QDate(2024, 3, 5),
                 QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)), true, 7});
    Query q(&conn());
    q.setSql(QStringLiteral("select * from lv where (nbook= :vnbook)"));
    q.setParam(QStringLiteral("vnbook"), QStringLiteral("000001"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q["TITLE"].asString(), QStringLiteral("Dom Casmurro"));
    EXPECT_DOUBLE_EQ(q["LIST"].asFloat(), 39.9);
    // The raw amount counts ten-thousandths, so 39.9 is 399000. Comparing it as an integer shows
    // the amount is exact, which the floating comparison above cannot.
    EXPECT_EQ(q["LIST"].asCurrency().raw(), 399000);
    EXPECT_EQ(q["DTCAD"].asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(q["DTCAD"].type(), FieldType::Date);
    EXPECT_EQ(q["DTATU"].asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)));
    EXPECT_TRUE(q["ATIVO"].asBoolean());
    EXPECT_EQ(q["QT"].asInteger(), 7);
    EXPECT_EQ(q.recordCount(), 1);

    // Reopening with another value reuses the statement and the fields.
    Field* title = &q["TITLE"];
    q.close();
    // No book has this code, so the second run gives an empty result while the statement text
    // stays the same.
    q.setParam(QStringLiteral("vnbook"), QStringLiteral("999999"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    // The address taken before the close must still be the field's, so code that keeps a Field
    // pointer across a reopening with the same text goes on working.
    EXPECT_EQ(&q["TITLE"], title);
    // With no current row a field reads as null instead of failing.
    EXPECT_TRUE(q["TITLE"].isNull());
    // A name the statement does not contain is refused, so a misspelt parameter cannot go
    // unnoticed.
    EXPECT_THROW(q.setParam(QStringLiteral("outro"), 1), DbError);
}

// A list of thousands of codes bound by name, a name repeated and names given in
// another case: each value goes to its places.
TEST_P(QueryTest, ManyNamedParametersEachTakeTheirValue)
{
    // Creates six books, 000000 to 002500 in steps of 500, each with QT equal to its number. The
    // other 2994 codes in the list match nothing.
    for (int i = 0; i < 3000; i += 500)
        addBook(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("L%1").arg(i), i);
    QStringList nomes;
    for (int i = 0; i < 3000; ++i)
        nomes << QStringLiteral(":Cod%1").arg(i);
    Query q(&conn());
    // The parameter minimo stands before the list and again after it, so a value placed by
    // counting names instead of matching them would shift the codes between.
    q.setSql(QStringLiteral("select nbook from lv where qt >= :minimo and nbook in (%1) and (qt <= :MAXIMO or qt = :minimo) order by nbook")
                 .arg(nomes.join(QLatin1Char(','))));
    // Odd numbers are set as COD and even ones as cod, while the statement writes Cod, so no name
    // is given in the case it was written in.
    for (int i = 0; i < 3000; ++i)
        q.setParam(i % 2 ? QStringLiteral("COD%1").arg(i) : QStringLiteral("cod%1").arg(i),
                   QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    q.setParam(QStringLiteral("Minimo"), 500);
    q.setParam(QStringLiteral("maximo"), 2000);
    q.open();
    QStringList lidos;
    for (; !q.eof(); q.next())
        lidos << q["NBOOK"].asString();
    // With limits 500 and 2000, book 000000 fails the lower bound. Book 002500 fails both sides of
    // the last condition, being neither at most 2000 nor equal to 500.
    EXPECT_EQ(lidos.join(QLatin1Char(' ')), QStringLiteral("000500 001000 001500 002000"));
    // This value was set under COD2999, so reading a parameter back ignores case too.
    EXPECT_EQ(q.param(QStringLiteral("cod2999")).toString(), QStringLiteral("002999"));
    EXPECT_THROW(q.setParam(QStringLiteral("cod3000"), 1), DbError);
}

// Every column takes its declared type and width, whether the statement lists the
// table's columns in its order, out of it, from two tables or beside an expression.
TEST_P(QueryTest, ColumnsTakeTheirDeclaredTypesInAnyOrder)
{
    // One row in each table is enough: the two-table statements have no join condition and so give
    // exactly one row.
    addBook(QStringLiteral("000001"), QStringLiteral("Dom Casmurro"), 3);
    conn().exec(QStringLiteral("INSERT INTO LOGX (TXT) VALUES ('x')"));
    struct Esperado {
        const char* campo;
        FieldType tipo;
        int tamanho;
    };
    // The order matters, because the cases below pick columns by position: lv[3] is DTCAD and
    // lv[6] is QT. Only text has a width; the other types expect size 0.
    const std::vector<Esperado> lv = {{"NBOOK", FieldType::String, 6},   {"TITLE", FieldType::String, 40},
                                      {"LIST", FieldType::Currency, 0},  {"DTCAD", FieldType::Date, 0},
                                      {"DTATU", FieldType::DateTime, 0}, {"ATIVO", FieldType::Boolean, 0},
                                      {"QT", FieldType::Integer, 0}};
    const std::vector<Esperado> txt = {{"TXT", FieldType::String, 20}};
    const struct {
        const char* sql;
        std::vector<Esperado> campos;
    } casos[] = {
        {"select * from lv", lv},
        {"select qt, ativo, dtatu, dtcad, list, title, nbook from lv", lv},
        {"select x.txt, l.dtcad, l.nbook, l.list from logx x, lv l", {txt[0], lv[3], lv[0], lv[2]}},
        {"select l.title, x.txt, l.qt, l.dtcad from lv l, logx x", {lv[1], txt[0], lv[6], lv[3]}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        Query q(&conn());
        q.setSql(QString::fromLatin1(caso.sql));
        q.open();
        // A wrong count stops the test here, before fields are looked up by name.
        ASSERT_EQ(q.fieldCount(), int(caso.campos.size()));
        for (const Esperado& e : caso.campos) {
            SCOPED_TRACE(e.campo);
            const Field& f = q[QString::fromLatin1(e.campo)];
            EXPECT_EQ(f.type(), e.tipo);
            EXPECT_EQ(f.size(), e.tamanho);
        }
        // Both spellings must lead to the same Field object, not to two equal ones.
        EXPECT_EQ(&q[QStringLiteral("dtcad")], &q[QStringLiteral("DTCAD")]);
    }
}

// A lookup set again with the same text keeps its prepared statement but runs with
// the values given this time (one not given again is null, not the last run's), and
// sees a column added to the table meanwhile.
TEST_P(QueryTest, TheSameTextSetAgainRunsWithTheNewValues)
{
    addBook(QStringLiteral("000001"), QStringLiteral("A"));
    addBook(QStringLiteral("000002"), QStringLiteral("B"));
    const QString sql = QStringLiteral("select * from lv where nbook=:n");
    Query q(&conn());
    // The second pass sets the text while the first result is still open, with no close() between,
    // and must still get its own row.
    for (const char* nbook : {"000001", "000002"}) {
        q.setSql(sql);
        q.setParam(QStringLiteral("n"), QString::fromLatin1(nbook));
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q["NBOOK"].asString(), QString::fromLatin1(nbook));
    }
    // Here n is not given, so it is null, and a comparison with null matches no row. Had the value
    // of the last run stayed, book 000002 would appear.
    q.setSql(sql);
    q.open();
    EXPECT_TRUE(q.isEmpty());
    conn().exec(QStringLiteral("ALTER TABLE LV ADD COLUMN EXTRA INTEGER"));
    q.setSql(sql);
    q.setParam(QStringLiteral("n"), QStringLiteral("000001"));
    q.open();
    // The star in the text has to be expanded again: a column list remembered from the earlier
    // runs would lack EXTRA.
    EXPECT_NE(q.findField(QStringLiteral("EXTRA")), nullptr);
}

// A statement run again describes its columns anew: a value computed by the statement
// takes the form of this run's value (on SQLite, where such a column has no declared
// type), while the table's columns keep their declared types; parameters are named in
// any case.
TEST_P(QueryTest, AStatementRunAgainTakesTheFieldsOfThisRunsColumns)
{
    addBook(QStringLiteral("000001"), QStringLiteral("A"), 5);
    Query q(&conn());
    q.setSql(QStringLiteral("select nbook, qt, :Valor as v from lv where nbook=:N"));
    // Going from number to text and back to number makes the type change in both directions, so a
    // field kept from either earlier run would show.
    const QVariantList valores{7, QStringLiteral("sete"), 7};
    for (const QVariant& valor : valores) {
        q.close();
        q.setParam(QStringLiteral("valor"), valor);
        q.setParam(QStringLiteral("n"), QStringLiteral("000001"));
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q["V"].asString(), valor.toString());
        // The type is checked on SQLite only, where it follows the value bound in this run. On
        // PostgreSQL only the value's text is compared.
        if (!isPostgres())
            EXPECT_EQ(q["V"].type(), valor.typeId() == QMetaType::QString ? FieldType::String : FieldType::Integer);
        EXPECT_EQ(q["QT"].type(), FieldType::Integer);
        EXPECT_EQ(q["NBOOK"].size(), 6);
    }
}

// A dataset of a text another one let go runs with its own values, also beside a
// third of the same text; after another workstation added a column it sees the column,
// and a dataset that outlived the connection's session hands nothing on to the next.
TEST_P(QueryTest, DatasetsOfOneTextShareNothingButThePreparedStatement)
{
    addBook(QStringLiteral("000001"), QStringLiteral("A"));
    addBook(QStringLiteral("000002"), QStringLiteral("B"));
    const QString sql = QStringLiteral("select * from lv where nbook=:n");
    // Opens the shared text for one code and returns the title, or a null string when no row was
    // found.
    const auto abre = [&](Query& q, const char* nbook) {
        q.setSql(sql);
        q.setParam(QStringLiteral("n"), QString::fromLatin1(nbook));
        q.open();
        return q.isEmpty() ? QString() : q[QStringLiteral("TITLE")].asString();
    };
    {
        // The inner scope destroys this dataset before the next one takes up the same text.
        Query a(&conn());
        EXPECT_EQ(abre(a, "000001"), QStringLiteral("A"));
    }
    {
        Query b(&conn()), c(&conn());
        EXPECT_EQ(abre(b, "000002"), QStringLiteral("B"));
        EXPECT_EQ(abre(c, "000001"), QStringLiteral("A"));
        // Read after c has run the same text with another code: b must still stand on its own row.
        EXPECT_EQ(b[QStringLiteral("TITLE")].asString(), QStringLiteral("B"));
    }
    // The column is added through a separate connection, so conn() does not see the change pass
    // through its own exec().
    Connection outra;
    outra.open(conn().params());
    outra.exec(QStringLiteral("ALTER TABLE LV ADD COLUMN EXTRA INTEGER"));
    outra.close();
    {
        Query d(&conn());
        EXPECT_EQ(abre(d, "000001"), QStringLiteral("A"));
        EXPECT_NE(d.findField(QStringLiteral("EXTRA")), nullptr);
    }
    // Held by pointer so that it can be destroyed at a chosen moment, after the connection has
    // been closed and opened again.
    auto antiga = std::make_unique<Query>(&conn());
    EXPECT_EQ(abre(*antiga, "000001"), QStringLiteral("A"));
    antiga->close();
    const ConnectionParams params = conn().params();
    conn().close();
    conn().open(params);
    // Destroyed only now, when the connection is already in a new session. What it still holds
    // dates from the old one and must not be picked up by the next dataset with this text.
    antiga.reset();
    Query e(&conn());
    EXPECT_EQ(abre(e, "000002"), QStringLiteral("B"));
}

TEST_P(QueryTest, FetchesLargeResultsPageByPage)
{
    // One transaction around the thousand inserts saves a commit for each row.
    Transaction tr(conn());
    for (int i = 0; i < 1000; ++i)
        addBook(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("T%1").arg(i), i);
    tr.commit();
    Query q(&conn());
    q.setSql(QStringLiteral("select NBOOK, QT from LV order by NBOOK"));
    q.open();
    // Just after opening, rowCount() covers only the rows fetched so far. The loop below brings in
    // the rest as it moves on.
    EXPECT_LT(q.rowCount(), 1000);
    int n = 0;
    qint64 sum = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        sum += q["QT"].asInteger();
    }
    EXPECT_EQ(n, 1000);
    // The quantities run from 0 to 999, which add up to 499500. A page read twice or skipped would
    // change the sum or the count.
    EXPECT_EQ(sum, 999 * 1000 / 2);
    q.last();
    EXPECT_EQ(q["NBOOK"].asString(), QStringLiteral("000999"));
    // Record numbers start at 1, so code 000999 is record 1000.
    EXPECT_EQ(q.recNo(), 1000);
}

TEST_P(QueryTest, EditInsertAndDeletePostBackToTheTable)
{
    addBook(QStringLiteral("000001"), QStringLiteral("Velho"));
    Query q(&conn());
    q.setSql(QStringLiteral("select * from LV where NBOOK=:n"));
    q.setParam(QStringLiteral("n"), QStringLiteral("000001"));
    q.open();
    q.edit();
    // The quotes and the accented letter must reach the table unchanged, which text pasted into
    // the statement without escaping would not manage.
    q["TITLE"] = QStringLiteral("Novo título com 'aspas'");
    q["DTCAD"] = QDate(2025, 1, 31);
    q.post();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TITLE FROM LV WHERE NBOOK='000001'")).toString(),
              QStringLiteral("Novo título com 'aspas'"));

    Table t(&conn(), QStringLiteral("LV"));
    t.setOrderBy(QStringLiteral("NBOOK"));
    t.open();
    t.append();
    t["NBOOK"] = QStringLiteral("000002");
    t["TITLE"] = QStringLiteral("Segundo");
    t["ATIVO"] = false;
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM LV WHERE ATIVO=false")).toInt(), 1);
    // remove() deletes the current row, so the older book has to be made current first. After the
    // append the dataset stood on 000002.
    ASSERT_TRUE(t.locate(QStringLiteral("NBOOK"), QStringLiteral("000001")));
    t.remove();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM LV")).toInt(), 1);
    EXPECT_EQ(t.recordCount(), 1);
    // The book that was not deleted becomes the current row, with no reopening.
    EXPECT_EQ(t["NBOOK"].asString(), QStringLiteral("000002"));
}

TEST_P(QueryTest, PostingFailuresKeepTheEditAndTheDatabase)
{
    addBook(QStringLiteral("000001"), QStringLiteral("Um"));
    addBook(QStringLiteral("000002"), QStringLiteral("Dois"));
    Table t(&conn(), QStringLiteral("LV"));
    t.open();
    t.append();
    t["NBOOK"] = QStringLiteral("000001");
    // Caught by hand because the kind of the error matters, not only that one was thrown.
    try {
        t.post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
    // The refused row stays in insertion, so the user can correct it or give it up. cancel() then
    // drops it and the count is back to 2.
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 2);

    // A row changed by someone else since it was read is not overwritten silently.
    Query q(&conn());
    q.setSql(QStringLiteral("select * from SEMCHAVE"));
    conn().exec(QStringLiteral("INSERT INTO SEMCHAVE (A, B) VALUES ('x', 1)"));
    q.open();
    // The dataset still holds the row as ('x', 1) while the table now has ('x', 2). With no key to
    // find it by, the post must fail and leave A as it was.
    conn().exec(QStringLiteral("UPDATE SEMCHAVE SET B=2"));
    q.edit();
    q["A"] = QStringLiteral("y");
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT A FROM SEMCHAVE")).toString(), QStringLiteral("x"));

    // Queries over joins are read-only.
    Query j(&conn());
    j.setSql(QStringLiteral("select a.NBOOK from LV a join LV b on a.NBOOK=b.NBOOK"));
    j.open();
    // Editing and assigning are accepted on a join; the refusal comes only at post().
    j.edit();
    j["NBOOK"] = QStringLiteral("000009");
    EXPECT_THROW(j.post(), DbError);
}

TEST_P(QueryTest, GeneratedKeysComeBackIntoTheRow)
{
    Table t(&conn(), QStringLiteral("LOGX"));
    t.open();
    t.append();
    t["TXT"] = QStringLiteral("um");
    t.post();
    t.append();
    t["TXT"] = QStringLiteral("dois");
    t.post();
    // ID was never assigned here. The first row took 1, so the second must show 2 without being
    // read again.
    EXPECT_EQ(t["ID"].asInteger(), 2);
    // The edit follows the insert with no reopening, so the update can reach its row only through
    // the generated ID that came back.
    t.edit();
    t["TXT"] = QStringLiteral("DOIS");
    t.post();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TXT FROM LOGX WHERE ID=2")).toString(), QStringLiteral("DOIS"));
}

TEST_P(QueryTest, ExecSqlAndFilterOnQueryRows)
{
    addBook(QStringLiteral("000001"), QStringLiteral("A"), 1);
    addBook(QStringLiteral("000002"), QStringLiteral("B"), 5);
    Query cmd(&conn());
    cmd.setSql(QStringLiteral("update LV set QT=QT+:d where NBOOK=:n"));
    cmd.setParam(QStringLiteral("d"), 10);
    cmd.setParam(QStringLiteral("n"), QStringLiteral("000001"));
    // execSql() returns the number of rows changed. Book 000001 goes from 1 to 11, which the
    // filter below depends on.
    EXPECT_EQ(cmd.execSql(), 1);

    Query q(&conn());
    q.setSql(QStringLiteral("select * from LV"));
    // Of the quantities 11 and 5 only the first passes. Switching the filter off later shows both
    // rows again without another open.
    q.setFilter(QStringLiteral("QT>6 and ATIVO=true"));
    q.setFiltered(true);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q["QT"].asInteger(), 11);
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_P(QueryTest, BatchModeKeepsMarksInMemoryOverAJoin)
{
    addBook(QStringLiteral("000001"), QStringLiteral("A"), 1);
    addBook(QStringLiteral("000002"), QStringLiteral("B"), 5);
    Query q(&conn());
    // With updates cached, post() keeps the change in the dataset, so it works on a join, where an
    // ordinary query throws.
    q.setCachedUpdates(true);
    // A filter on a column this statement lacks only fails once it is switched on.
    q.setFilter(QStringLiteral("ATIVO=false"));
    q.setSql(QStringLiteral("select lv.nbook, lv.qt from lv left join logx on (logx.id=lv.qt)"));
    q.open();
    EXPECT_THROW(q.setFiltered(true), DbError);
    q.close();

    // LOGX is empty, so the left join keeps both books with a null TXT. The ordering makes 000001
    // the row edited below.
    q.setSql(QStringLiteral("select lv.nbook, lv.ativo, logx.txt from lv left join logx on (logx.id=lv.qt) "
                            "order by lv.nbook"));
    q.open();
    q.edit();
    q[QStringLiteral("ATIVO")] = false;
    q.post();
    // The filter text set before the first statement still holds after the text was replaced, and
    // now finds its column. It tests the value marked in memory, not the one in the table.
    q.setFiltered(true);
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q[QStringLiteral("NBOOK")].asString(), QStringLiteral("000001"));
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 2);
    // Nothing reached the table.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from lv where ativo=true")).toInt(), 2);
}

// A statement read straight into a dataset in memory gives the list that opening it
// and copying it row by row gives: the same fields, rows, order, values and value
// types (NULLs, money, dates, booleans, text cut to the field), the list's own
// fields filled as each row is read. The statement is finished afterwards, also when
// filling a row fails half-way, and the views hear of the load once.
TEST_P(QueryTest, ReadStraightIntoMemoryGivesWhatCopyingGives)
{
    conn().exec(QStringLiteral("INSERT INTO LV (NBOOK, TITLE, LIST, DTCAD, DTATU, ATIVO, QT) VALUES (?,?,?,?,?,?,?)"),
                {QStringLiteral("000001"), QStringLiteral("Dom Casmurro"), 39.9, QDate(2024, 3, 5),
                 QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)), true, 7});
    conn().exec(QStringLiteral("INSERT INTO LV (NBOOK, TITLE, LIST, ATIVO, QT) VALUES (?,?,?,?,?)"),
                {QStringLiteral("000002"), QStringLiteral("Iracema"), 12.3456, false, 2});
    // All columns but the key are null here, to show that nulls keep their place and type in both
    // ways of loading.
    conn().exec(QStringLiteral("INSERT INTO LV (NBOOK) VALUES ('000003')"));
    // TITLE is listed twice to cover a repeated column name, and NOP comes empty from the
    // statement to be filled row by row. No book has the excluded code; it is there so that a
    // parameter takes part.
    const QString sql = QStringLiteral("select lv.nbook, lv.title, lv.list, lv.dtcad, lv.dtatu, lv.ativo, lv.qt, lv.title,"
                                       " cast('' as varchar(30)) as nop, logx.txt from lv"
                                       " left join logx on (logx.id=lv.qt) where lv.nbook<>:fora order by lv.nbook");
    const auto campos = [](MemDataSet& m) { m.addField(QStringLiteral("IMP"), FieldType::String, 1); };
    const auto preenche = [](DataSet& l) {
        l[QStringLiteral("NOP")] = QStringLiteral("Op ") + l[QStringLiteral("TITLE")].asString();
        l[QStringLiteral("IMP")] = QString();
    };

    Query copiada(&conn());
    copiada.setSql(sql);
    copiada.setParam(QStringLiteral("fora"), QStringLiteral("999999"));
    copiada.open();
    MemDataSet esperada;
    for (int i = 0; i < copiada.fieldCount(); ++i)
        esperada.addField(copiada.field(i).name(), copiada.field(i).type(), copiada.field(i).size());
    // Added after the statement's columns, because the field names are later compared in order.
    campos(esperada);
    esperada.setIndexFieldNames(QStringLiteral("QT"));
    esperada.createDataSet();
    esperada.appendFrom(copiada, preenche);
    esperada.first();

    Query lida(&conn());
    lida.setSql(sql);
    lida.setParam(QStringLiteral("fora"), QStringLiteral("999999"));
    MemDataSet lista;
    lista.setIndexFieldNames(QStringLiteral("QT"));
    QList<DataSetChange> ouvidas;
    const DataSetListener ouvinte = lista.listen([&](DataSetChange c, int) { ouvidas << c; });
    lista.loadFrom(lida, campos, preenche);
    // The test never opens this query: loadFrom() runs it and leaves it closed.
    EXPECT_FALSE(lida.active());
    EXPECT_EQ(ouvidas.count(DataSetChange::Reset), 2); // emptied, then loaded
    // Had each row been announced as it was added, attached views would have refreshed once per
    // row.
    EXPECT_EQ(ouvidas.count(DataSetChange::RowInserted), 0);

    ASSERT_EQ(lista.fieldNames(), esperada.fieldNames());
    for (int i = 0; i < lista.fieldCount(); ++i) {
        EXPECT_EQ(lista.field(i).type(), esperada.field(i).type()) << i;
        EXPECT_EQ(lista.field(i).size(), esperada.field(i).size()) << i;
    }
    ASSERT_EQ(lista.recordCount(), 3);
    ASSERT_EQ(esperada.recordCount(), 3);
    EXPECT_EQ(lista.recNo(), 1);
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < lista.fieldCount(); ++i) {
            const QVariant a = lista.valueAt(r, i), b = esperada.valueAt(r, i);
            // Types are compared apart from values because QVariant can find an integer and a
            // floating number equal.
            EXPECT_EQ(a.typeId(), b.typeId()) << r << " " << lista.field(i).name().toStdString();
            EXPECT_EQ(a, b) << r << " " << lista.field(i).name().toStdString();
        }
    }
    EXPECT_EQ(lista.valueAt(0, 0).toString(), QStringLiteral("000003")); // ordered by QT, the NULL first
    // The quantities are null, 2 and 7, so Dom Casmurro, read first from the statement, ends up
    // third.
    EXPECT_EQ(lista.valueAt(2, lista[QStringLiteral("NOP")].index()).toString(), QStringLiteral("Op Dom Casmurro"));
    // The current row is still the first, whose price is null and reads as zero.
    EXPECT_EQ(lista[QStringLiteral("LIST")].asCurrency().raw(), 0);
    lista.setRecNo(2);
    EXPECT_EQ(lista[QStringLiteral("LIST")].asCurrency().raw(), 123456);
    // The rows are the list's own to edit.
    lista.edit();
    lista[QStringLiteral("IMP")] = QStringLiteral("S");
    lista.post();
    EXPECT_EQ(lista[QStringLiteral("IMP")].asString(), QStringLiteral("S"));

    // A row whose filling fails stops the load with the statement finished: the
    // table can be changed at once on both engines.
    int linhas = 0;
    // Loads into the list that already holds three rows, with a filler that throws on its second
    // call.
    EXPECT_THROW(lista.loadFrom(lida, campos,
                                [&](DataSet&) {
                                    if (++linhas == 2)
                                        throw DbError(DbError::Kind::Other, QStringLiteral("falhou"));
                                }),
                 DbError);
    EXPECT_EQ(lista.state(), DataSetState::Browse);
    // Only the first new row is left: the three old ones were emptied out and the row that failed
    // was not kept. The state above shows that no insertion is left open.
    EXPECT_EQ(lista.recordCount(), 1);
    conn().exec(QStringLiteral("DROP TABLE LOGX"));
}

// The TEST_P bodies run only for the parameters an instantiation supplies, so without this line
// none of them would be executed.
NVX_INSTANTIATE_DB_TEST(QueryTest);

} // namespace
