/*
 * Exercises the path from a declared schema to a live database. A test fills a Schema, hands it
 * with the fixture's connection to SchemaUpdater, and compares the changes reported with what the
 * tables then accept, reject and return. Calling pending() lists what differs, while apply() makes
 * the changes and returns the same kind of list, so an empty list afterwards shows that
 * declaration and database agree. Upgrades are played by applying an older schema, inserting rows,
 * then applying a newer one on the same connection. The last test needs no connection, since it
 * compares generated SQL text alone.
 */
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaddl.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

void declare(Schema& s, bool full)
{
    TableDef& t = s.table("CLI").text("CODIGO", 8).text("TIPO", 1).text("NOME", 12).primaryKey({"CODIGO", "TIPO"});
    t.index("NOME", {"NOME"});
    if (full) {
        // Asking for CLI again continues the definition begun above, so these columns join the
        // existing ones. Their order here is the order the upgrade test expects in columnsAdded.
        s.table("CLI").currency("LIMITE").defaultsTo("0").boolean("ATIVO").defaultsTo("true").date("DTCAD");
        s.table("NOVA").integer("N").primaryKey({"N"});
        s.view("CLIENTES", "select CODIGO, NOME from CLI where TIPO='C'");
    }
}

class SchemaTest : public DbTest {};

TEST_P(SchemaTest, UpgradeAddsWhatIsMissingAndKeepsRows)
{
    Schema v1;
    declare(v1, false);
    const SchemaChanges first = SchemaUpdater(conn(), v1).apply();
    EXPECT_EQ(first.tablesCreated, QStringList{"CLI"});
    conn().exec(QStringLiteral("INSERT INTO CLI (CODIGO, TIPO, NOME) VALUES ('000001','C','Consumidor')"));

    Schema v2;
    declare(v2, true);
    // Has to come before apply(), and must leave the database untouched: the apply() that follows
    // still finds the same three columns to add.
    EXPECT_EQ(SchemaUpdater(conn(), v2).pending().columnsAdded, (QStringList{"CLI.LIMITE", "CLI.ATIVO", "CLI.DTCAD"}));
    const SchemaChanges second = SchemaUpdater(conn(), v2).apply();
    EXPECT_EQ(second.tablesCreated, QStringList{"NOVA"});
    EXPECT_EQ(second.columnsAdded, (QStringList{"CLI.LIMITE", "CLI.ATIVO", "CLI.DTCAD"}));
    EXPECT_EQ(second.viewsCreated, QStringList{"CLIENTES"});
    EXPECT_TRUE(SchemaUpdater(conn(), v2).apply().empty());

    // SQLite has no boolean storage class, so there the Boolean type expected of ATIVO can only
    // come from the declaration.
    conn().setSchema(&v2);
    Query q(&conn());
    q.setSql(QStringLiteral("select * from CLI"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q["NOME"].asString(), QStringLiteral("Consumidor"));
    // The row was inserted before ATIVO and LIMITE existed, so true and 0 show that declared
    // defaults reach old rows too.
    EXPECT_TRUE(q["ATIVO"].asBoolean());
    EXPECT_EQ(q["ATIVO"].type(), FieldType::Boolean);
    EXPECT_DOUBLE_EQ(q["LIMITE"].asFloat(), 0.0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM CLIENTES")).toString(), QStringLiteral("Consumidor"));
}

TEST_P(SchemaTest, TextWidthKeyAndCaseRulesHoldOnBothEngines)
{
    Schema s;
    declare(s, true);
    SchemaUpdater(conn(), s).apply();
    // 11 characters but 13 bytes in UTF-8, so it fits the 12 of NOME only if width is counted in
    // characters.
    conn().exec(QStringLiteral("INSERT INTO CLI (CODIGO, TIPO, NOME) VALUES ('1','C','JOSÉ ÂNGELO')"));
    // 17 characters against a width of 12.
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO CLI (CODIGO, TIPO, NOME) VALUES ('2','C','nome longo demais')")), DbError);
    // NOME may be left out; what fails is the repeated key pair ('1','C').
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO CLI (CODIGO, TIPO) VALUES ('1','C')")), DbError);
    // The letters differ in case, accented ones included. SQLite's built-in NOCASE folds ASCII
    // only and would find no row.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM CLI WHERE NOME='josé ângelo'")).toInt(), 1);
    // The underscore has to match É as one character, and â has to match Â.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM CLI WHERE NOME LIKE ?"), {QStringLiteral("jos_ â%")}).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT lower(NOME) FROM CLI")).toString(), QStringLiteral("josé ângelo"));
}

TEST_P(SchemaTest, AFailingTableLeavesTheDatabaseAsItWas)
{
    Schema bad;
    bad.table("BOA").integer("N");
    // The unclosed parenthesis makes the statement that creates RUIM invalid on either engine.
    bad.table("RUIM").integer("N").defaultsTo("nao_existe(");
    try {
        SchemaUpdater(conn(), bad).apply();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível atualizar a tabela RUIM")));
    }
    // Undoing is per table: BOA, declared first, stays, and only the table that failed is absent.
    EXPECT_TRUE(conn().tableExists(QStringLiteral("BOA")));
    EXPECT_FALSE(conn().tableExists(QStringLiteral("RUIM")));
}

// A database made when a text column was narrower: the update widens it and keeps the
// rows, the index, the money rounding and the view that reads the table.
TEST_P(SchemaTest, ANarrowTextColumnIsWidenedWithItsRowsIndexAndView)
{
    const auto declareAt = [](Schema& s, int width, int nome) {
        s.table("APOST").integer("NREG").text("ISBN", width).currency("VALOR").text("NOME", nome).primaryKey({"NREG"})
            .index("ISBN", {"ISBN"});
        s.view("APOST_V", "select NREG, ISBN from APOST");
    };
    Schema old;
    declareAt(old, 10, 20);
    SchemaUpdater(conn(), old).apply();
    conn().exec(QStringLiteral("INSERT INTO APOST (NREG, ISBN, VALOR, NOME) VALUES (1, '8535902775', 1.5, 'Um')"));
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO APOST (NREG, ISBN) VALUES (2, '9788535902778')")), DbError);

    Schema wide;
    declareAt(wide, 13, 12); // NOME declared narrower than held: never narrowed
    // NOME goes from 20 to 12 in the declaration and is not listed, because only growth counts as
    // a change.
    EXPECT_EQ(SchemaUpdater(conn(), wide).pending().columnsWidened, QStringList{"APOST.ISBN"});
    EXPECT_EQ(SchemaUpdater(conn(), wide).apply().columnsWidened, QStringList{"APOST.ISBN"});
    EXPECT_TRUE(SchemaUpdater(conn(), wide).apply().empty());

    // The name is exactly 20 characters, so it is accepted only if the old width of NOME survived.
    // VALOR is stored to four decimals: 0.123456 reads back as 0.1235.
    conn().exec(QStringLiteral("INSERT INTO APOST (NREG, ISBN, VALOR, NOME) VALUES (2, '9788535902778', 0.123456, ?)"),
                {QStringLiteral("Um nome de vinte ch.")});
    // 14 characters: the new limit of 13 is enforced, not just the old one lifted.
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO APOST (NREG, ISBN) VALUES (3, '97885359027781')")), DbError);
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO APOST (NREG, ISBN) VALUES (1, 'X')")), DbError); // key kept
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM APOST WHERE NREG=1")).toString(), QStringLiteral("Um"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ISBN FROM APOST_V WHERE NREG=2")).toString(), QStringLiteral("9788535902778"));
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM APOST WHERE NREG=2")).toDouble(), 0.1235);
    EXPECT_TRUE(SchemaUpdater(conn(), wide).pending().empty()); // the index is there
}

// A fill factor declared on a table: on PostgreSQL a new table has it and an existing
// one is given it once, its rows kept; on SQLite there is nothing to set.
TEST_P(SchemaTest, AFillFactorIsGivenToNewAndExistingTables)
{
    // Reads the setting from PostgreSQL's catalog, where unquoted names are stored in lower case;
    // hence "reg" for the table declared as REG.
    const auto fator = [this](const char* tabela) {
        return conn()
            .scalar(QStringLiteral("SELECT opt.option_value FROM pg_class c CROSS JOIN LATERAL "
                                   "pg_options_to_table(c.reloptions) opt WHERE c.relname = ? AND opt.option_name = 'fillfactor'"),
                    {QString::fromLatin1(tabela)})
            .toInt();
    };
    Schema antes;
    antes.table("REG").integer("N").integer("ESTADO").primaryKey({"N"});
    SchemaUpdater(conn(), antes).apply();
    conn().exec(QStringLiteral("INSERT INTO REG (N, ESTADO) VALUES (1, 0)"));
    Schema depois;
    depois.table("REG").integer("N").integer("ESTADO").primaryKey({"N"}).fillFactor(50);
    depois.table("REG2").integer("N").primaryKey({"N"}).fillFactor(60);
    const SchemaChanges mudou = SchemaUpdater(conn(), depois).apply();
    EXPECT_EQ(mudou.tablesCreated, QStringList{"REG2"});
    // Must return before the first call of fator, as SQLite has no pg_class to query.
    if (!isPostgres()) {
        EXPECT_TRUE(mudou.fillFactorsSet.isEmpty());
        return;
    }
    // REG2 is missing here because a new table gets its factor on creation and is reported under
    // tablesCreated.
    EXPECT_EQ(mudou.fillFactorsSet, QStringList{"REG"});
    EXPECT_EQ(fator("reg"), 50);
    EXPECT_EQ(fator("reg2"), 60);
    EXPECT_TRUE(SchemaUpdater(conn(), depois).pending().empty());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM REG")).toInt(), 1);
}

NVX_INSTANTIATE_DB_TEST(SchemaTest);

TEST(SchemaDdl, RendersEachEngine)
{
    Schema s;
    s.table("X").text("A", 3).notNull().autoInc("ID").primaryKey({"ID"}).index("A", {"A"});
    // Declared as "X" and found as "x": table lookup ignores case.
    const TableDef& t = *s.findTable("x");
    // SQLite accepts AUTOINCREMENT only on an inline INTEGER PRIMARY KEY, so no separate key
    // clause appears. It does not enforce VARCHAR(3) either, which is why the CHECK carries the
    // width.
    EXPECT_EQ(SchemaDdl(Backend::SQLite).createTable(t),
              (QStringList{"CREATE TABLE X (\n  A VARCHAR(3) COLLATE NVXCI NOT NULL CHECK (length(A) <= 3),\n"
                           "  ID INTEGER PRIMARY KEY AUTOINCREMENT\n)",
                           "CREATE INDEX IF NOT EXISTS X_A ON X (A)"}));
    // citext takes no length, so the width again rests on a CHECK.
    EXPECT_EQ(SchemaDdl(Backend::PostgreSQL).createTable(t).first(),
              QStringLiteral("CREATE TABLE X (\n  A citext NOT NULL CHECK (char_length(A) <= 3),\n"
                             "  ID INTEGER GENERATED BY DEFAULT AS IDENTITY,\n  PRIMARY KEY (ID)\n)"));
    // "a" collides with column A, and the mistake surfaces at declaration, before any SQL exists.
    EXPECT_THROW(s.table("X").integer("a"), std::logic_error);
}

} // namespace
