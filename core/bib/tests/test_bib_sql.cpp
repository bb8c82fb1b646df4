/*
 * Checks the SQL helpers of Bib in two parts: the text they produce for numbers, dates and
 * decimals, and the statements they run against a real database. The database tests share a
 * fixture that builds the schema, adds a small table T and publishes a data module through the
 * global core::DM, which must be set before a helper runs and cleared afterwards. Failures are
 * expected to come back as results, with the connection and any open transaction still usable. A
 * recording UI lets tests check that no message was shown.
 */
#include "core/bib/bib_sql.h"
#include "core/bib/bib_codigos.h"
#include "core/sistema/coreschema.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/scriptedui.h"

using namespace nvx;
namespace nt = nvx::testing;

namespace {

TEST(BibSql, Literals)
{
    EXPECT_EQ(Bib::FloatSQL(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(Bib::FloatSQL(3), QStringLiteral("3"));
    EXPECT_EQ(Bib::FloatSQL(-0.125), QStringLiteral("-0.125"));
    // The binary sum is 0.30000000000000004; the literal must be rounded enough to hide that tail.
    EXPECT_EQ(Bib::FloatSQL(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(Bib::DataHoraSQL(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0))), QStringLiteral("'2024-03-05 14:30:00'"));
    // Midnight keeps its time part instead of shrinking to a bare date.
    EXPECT_EQ(Bib::DataHoraSQL(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0))), QStringLiteral("'2024-03-05 00:00:00'"));
    // The replacements below are only meaningful with a comma as decimal separator, so the test
    // stops if the settings differ.
    ASSERT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(Bib::TrocaDecimalVirgula(QStringLiteral("12,50")), QStringLiteral("12,50"));
    EXPECT_EQ(Bib::TrocaDecimalPonto(QStringLiteral("12,50")), QStringLiteral("12.50"));
    // Only the comma is replaced. A grouping point stays, so the result is not a number unless the
    // input came without grouping.
    EXPECT_EQ(Bib::TrocaDecimalPonto(QStringLiteral("1.234,50")), QStringLiteral("1.234.50"));
}

class BibSqlDb : public nt::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The order matters: the schema is filled first, then handed to the connection, then
        // applied to the database, and only then is the data module built on it.
        core::registerSchema(schema);
        conn().setSchema(&schema);
        db::SchemaUpdater(conn(), schema).apply();
        conn().exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR(30))"));
        dm = std::make_unique<core::TDM>(conn());
        core::DM = dm.get();
    }
    void TearDown() override
    {
        // The global is cleared before the object it points to is destroyed, and both go before
        // the base class tears down the database.
        core::DM = nullptr;
        dm.reset();
        DbTest::TearDown();
    }
    int count() { return conn().scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(); }

    // The connection is given the address of this object, so it is a member and not a local of
    // SetUp.
    db::Schema schema;
    std::unique_ptr<core::TDM> dm;
    nt::ScopedUi ui; // any message would be recorded: these routines show none
};

TEST_P(BibSqlDb, ExecutaSQLAnswersAndKeepsTheConnectionUsable)
{
    // Bound values carry the apostrophe without escaping.
    EXPECT_TRUE(Bib::ExecutaSQL(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)"), {1, QStringLiteral("d'Ávila")}));
    EXPECT_FALSE(Bib::ExecutaSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)")));
    EXPECT_FALSE(Bib::ExecutaSQL(QStringLiteral("UPDATE NADA SET X=1")));
    {
        // PostgreSQL refuses further statements in a transaction after an error unless the failed
        // one is rolled back to a savepoint. The insert of 2 and the commit therefore only succeed
        // if ExecutaSQL contains the failure of the duplicate 1.
        db::Transaction tr(conn());
        EXPECT_FALSE(Bib::ExecutaSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)")));
        EXPECT_TRUE(Bib::ExecutaSQL(QStringLiteral("INSERT INTO T (ID) VALUES (2)")));
        tr.commit();
    }
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(BibSqlDb, ExecutaSQLErroAccumulates)
{
    struct Step {
        bool flagBefore;
        const char* sql;
        bool flagAfter;
    };
    // The steps depend on their order: the second fails because the first already stored 10. The
    // third succeeds but the flag stays true, so one check after a batch reveals any earlier
    // failure.
    const Step steps[] = {
        {false, "INSERT INTO T (ID) VALUES (10)", false},
        {false, "INSERT INTO T (ID) VALUES (10)", true},
        {true, "INSERT INTO T (ID) VALUES (11)", true},
    };
    for (const Step& s : steps) {
        bool erro = s.flagBefore;
        Bib::ExecutaSQLErro(erro, QString::fromLatin1(s.sql));
        EXPECT_EQ(erro, s.flagAfter) << s.sql;
    }
    EXPECT_EQ(count(), 2);
}

TEST_P(BibSqlDb, TabelaExisteProbesWithoutMessagesOrSpoilingATransaction)
{
    Bib::ExecutaSQL(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'um')"));
    db::Transaction tr(conn());
    EXPECT_FALSE(Bib::TabelaExiste(QStringLiteral("NAO_EXISTE")));
    // Text that is not a plain table name is answered with false and must not be run; the next
    // check would stop the test if T had been dropped.
    EXPECT_FALSE(Bib::TabelaExiste(QStringLiteral("T; DROP TABLE T")));
    ASSERT_TRUE(Bib::TabelaExiste(QStringLiteral("t")));
    EXPECT_TRUE(Bib::ExecutaSQL(QStringLiteral("INSERT INTO T (ID) VALUES (2)")));
    tr.commit();
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(BibSqlDb, EditaAxLkpReopensTheScratchRowInEditMode)
{
    Bib::EditaAxLkp();
    EXPECT_TRUE(core::DM->AxLkp.editing());
    core::DM->AxLkp[QStringLiteral("FILIAL")] = QStringLiteral("01");
    core::DM->AxLkp.post();
    Bib::EditaAxLkp();
    // The row posted above is reopened for editing, not replaced by a new one, so FILIAL survives
    // and the table still has one row after the second post.
    EXPECT_EQ(core::DM->AxLkp.state(), db::DataSetState::Edit);
    EXPECT_EQ(core::DM->AxLkp[QStringLiteral("FILIAL")].asString(), QStringLiteral("01"));
    core::DM->AxLkp[QStringLiteral("TRANSP")] = QStringLiteral("00007");
    core::DM->AxLkp.post();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM AXLKP")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TRANSP FROM AXLKP WHERE FILIAL='01'")).toString(), QStringLiteral("00007"));
}

// The branch-code rule read in SQL agrees with the program's: three characters or
// fewer, blanks aside, name a branch; a null code counts as empty.
TEST_P(BibSqlDb, BranchCodeRuleInSqlAgreesWithTheProgram)
{
    // The list covers both sides of the limit: " 003 " counts as three characters once trimmed,
    // "0001" is one too long. The last entry is a null value, which the SQL form has to treat like
    // an empty text.
    const QList<QVariant> codigos{QStringLiteral("001"), QStringLiteral("02"), QStringLiteral(" 003 "),
                                  QStringLiteral("0001"), QStringLiteral("CL0001"), QString(),
                                  QVariant(QMetaType::fromType<QString>())};
    for (int i = 0; i < codigos.size(); ++i)
        conn().exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)"), {i, codigos[i]});
    const QString sql = QStringLiteral("SELECT %1 FROM T WHERE ID = ?")
                            .arg(Bib::SqlSeFilial(QStringLiteral("NOME"), QStringLiteral("'S'"), QStringLiteral("'N'")));
    for (int i = 0; i < codigos.size(); ++i) {
        // The program's own answer is the expectation, so changing only one of the two rules fails
        // here. The fixed checks at the end catch both drifting together.
        const bool filial = Bib::CodigoDeFilial(codigos[i].toString());
        EXPECT_EQ(conn().scalar(sql, {i}).toString(), filial ? QStringLiteral("S") : QStringLiteral("N"))
            << codigos[i].toString().toStdString();
    }
    EXPECT_TRUE(Bib::CodigoDeFilial(QStringLiteral(" 003 ")));
    EXPECT_FALSE(Bib::CodigoDeFilial(QStringLiteral("0001")));
}

NVX_INSTANTIATE_DB_TEST(BibSqlDb);

} // namespace
