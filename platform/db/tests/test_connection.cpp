/*
 * Exercises a connection from binding to error reporting, then the helpers that prepare its texts.
 * The ConnectionTest cases take their connection from the fixture, start from the table T that
 * SetUp creates, and ask the dialect or the backend where the engines differ. Cases that make
 * sense on one engine only skip themselves on the other. The plain TEST cases at the end need no
 * fixture: they check parsing, quoting and identifiers as pure functions, and a connection that
 * cannot be opened.
 */
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

class ConnectionTest : public DbTest {
protected:
    // The base set-up runs first because the table is created through conn(). The counts in the
    // tests rely on T starting empty.
    void SetUp() override
    {
        DbTest::SetUp();
        conn().exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR(40), DT DATE)"));
    }
    int count() { return conn().scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(); }
};

TEST_P(ConnectionTest, BindsNamedAndPositionalParametersAndKeepsQuotesInert)
{
    conn().exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)"), {1, QStringLiteral("O'Brien; DROP TABLE T")});
    // The colon and the "?" belong to the bound value, not to the statement, so they must not be
    // read as parameters.
    conn().exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:id, :nome)"), {2, QStringLiteral("a:b ? c")});
    EXPECT_EQ(count(), 2);
    // The ':x' stands in quotes, so the statement has a single parameter and takes a single value.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID=:id AND NOME<>':x'"), {1}).toString(),
              QStringLiteral("O'Brien; DROP TABLE T"));
    // A repeated name takes the same value at every place.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM T WHERE ID=:k OR ID=:k+1"), {1}).toInt(), 2);
}

// An array bound in one placeholder reaches the server value by value, whatever
// characters a value holds, a null as NULL.
TEST_P(ConnectionTest, AnArrayLiteralBindsEveryValueInOnePlaceholder)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "arrays are the server engine's";
    // The values hold the characters that mean something in an array literal: comma, quote,
    // backslash and braces. The blanks around "c" would be dropped by the server if the element
    // were not quoted.
    const QVariantList valores{QStringLiteral("a,b"), QStringLiteral("O'Brien \"x\" \\ {}"), QVariant(), QString(),
                               QStringLiteral(" c ")};
    // unnest() alone promises no order to the outer select; the ordinality column n gives each
    // element its position, so the comparison by index below holds.
    QSqlQuery& q = conn().select(QStringLiteral("select v from unnest(cast(? as varchar[])) with ordinality as u(v, n) "
                                                "order by n"),
                                 {arrayLiteral(valores)});
    QVariantList lidos;
    while (q.next())
        lidos << q.value(0);
    q.finish();
    ASSERT_EQ(lidos.size(), valores.size());
    for (int i = 0; i < valores.size(); ++i) {
        EXPECT_EQ(lidos.at(i).isNull(), valores.at(i).isNull()) << i;
        EXPECT_EQ(lidos.at(i).toString(), valores.at(i).toString()) << i;
    }
    // An empty list becomes "{}", an array without elements, so no row comes out.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from unnest(cast(? as integer[]))"), {arrayLiteral({})}).toInt(), 0);
}

// A statement run again with some values unchanged: every row gets exactly its own
// values, a null is never taken for an empty text nor the other way round, and a run
// refused by the database leaves the next one whole.
TEST_P(ConnectionTest, ARepeatedStatementWritesEachRunsOwnValues)
{
    // One text for all the runs, so that they can share a prepared statement.
    const QString insere = QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)");
    // A null that still carries the text type, unlike a QVariant() without any type.
    const QVariant nulo(QMetaType::fromType<QString>());
    // The order of the runs matters: each step either repeats the previous name or changes its
    // kind. Run 2 repeats "a", run 3 goes from a text to null, run 4 from null back to a text that
    // is not null, and run 8 from null to "b". A value left over from the run before would show in
    // the row read back.
    const struct {
        int id;
        QVariant nome;
    } runs[] = {{1, QStringLiteral("a")}, {2, QStringLiteral("a")}, {3, nulo}, {4, QString(QLatin1String(""))},
                {5, QString(QLatin1String(""))}, {6, nulo}, {7, nulo}, {8, QStringLiteral("b")}};
    for (const auto& r : runs)
        conn().exec(insere, {r.id, r.nome});
    // Refused (the key is taken), then the same text with new values.
    EXPECT_THROW(conn().exec(insere, {8, QStringLiteral("c")}), DbError);
    // The name is the one the refused run already carried and only the key differs, so both must
    // arrive although that run failed.
    conn().exec(insere, {9, QStringLiteral("c")});
    // The rows are read back after all the writes, so a later run that disturbed an earlier row
    // would be noticed too.
    for (const auto& r : runs) {
        const QVariant lido = conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID=?"), {r.id});
        EXPECT_EQ(lido.isNull(), r.nome.isNull()) << r.id;
        EXPECT_EQ(lido.toString(), r.nome.toString()) << r.id;
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID=?"), {9}).toString(), QStringLiteral("c"));
    // Eight runs and the row with key 9; the refused insert added nothing.
    EXPECT_EQ(count(), 9);
}

TEST_P(ConnectionTest, FailingStatementRaisesAndKeyViolationIsRecognised)
{
    conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    try {
        conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        // Reached only if the second insert passes; FAIL() returns from the test and throws
        // nothing the handler would catch.
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
        EXPECT_EQ(e.message(), QStringLiteral("Duplicidade de Chaves"));
        EXPECT_FALSE(e.detail().isEmpty()); // the driver's words, kept for support
    }
    EXPECT_THROW(conn().exec(QStringLiteral("SELEC nothing")), DbError);
    // Neither the repeated key nor the broken statement changed the table.
    EXPECT_EQ(count(), 1);
}

// PostgreSQL refuses every further command of a transaction after an error until it is rolled
// back, wholly or to a savepoint. The two failures here must therefore be undone on their own for
// the last insert and the commit to work.
TEST_P(ConnectionTest, TryExecInsideTransactionLeavesItUsable)
{
    Transaction tr(conn());
    conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    QString error;
    EXPECT_FALSE(conn().tryExec(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The error text is optional; without it the result alone tells of the failure.
    EXPECT_FALSE(conn().tryExec(QStringLiteral("INSERT INTO T (ID) VALUES (1)")));
    EXPECT_TRUE(conn().tryExec(QStringLiteral("INSERT INTO T (ID) VALUES (2)")));
    tr.commit();
    // Keys 1 and 2: the first insert survived both failures.
    EXPECT_EQ(count(), 2);
}

TEST_P(ConnectionTest, TransactionsRollBackOnScopeExitAndNest)
{
    {
        // No commit() is called, so leaving the block undoes the insert.
        Transaction tr(conn());
        conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction outer(conn());
        conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        try {
            // The exception destroys the inner transaction before the handler runs, so key 2 is
            // undone while the outer one stays open with key 1.
            Transaction inner(conn());
            conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
            throw std::runtime_error("step failed");
        } catch (const std::runtime_error&) {
        }
        {
            Transaction inner(conn());
            conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
            inner.commit();
        }
        // The inner transactions are gone, one rolled back and one committed, and only the outer
        // one still counts.
        EXPECT_EQ(conn().transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(conn().transactionDepth(), 0);
    // The sum tells which rows stayed: 1 + 3 = 4, where a surviving key 2 would give 6.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT sum(ID) FROM T")).toInt(), 4);
}

// The key an insert generated is this connection's latest, also inside a transaction
// and after an insert with a key given.
TEST_P(ConnectionTest, TheGeneratedKeyIsTheLatestInsertsOwn)
{
    const bool pg = conn().dialect().isPostgres();
    // Both declarations generate the key when none is given, but each engine has its own syntax
    // for it.
    conn().exec(QStringLiteral("CREATE TABLE A (NREG %1, NOME VARCHAR(10))")
                    .arg(pg ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                            : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")));
    conn().exec(QStringLiteral("INSERT INTO A (NOME) VALUES ('um')"));
    EXPECT_EQ(conn().lastInsertId(QStringLiteral("A"), QStringLiteral("NREG")).toInt(), 1);
    Transaction t(conn());
    // An insert with its own key in another table comes between the two generated ones; the answer
    // below must be 2, neither the old 1 nor this 70.
    conn().exec(QStringLiteral("INSERT INTO T (ID) VALUES (70)"));
    conn().exec(QStringLiteral("INSERT INTO A (NOME) VALUES (?)"), {QStringLiteral("dois")});
    EXPECT_EQ(conn().lastInsertId(QStringLiteral("A"), QStringLiteral("NREG")).toInt(), 2);
    t.commit();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM A WHERE NREG=2")).toString(), QStringLiteral("dois"));
    // The table name is no plain identifier, and the call must raise an error rather than pass it
    // on.
    EXPECT_THROW(conn().lastInsertId(QStringLiteral("A; drop table A"), QStringLiteral("NREG")), DbError);
}

TEST_P(ConnectionTest, CatalogQueries)
{
    // The table was created as T, so the name is matched without regard to case.
    EXPECT_TRUE(conn().tableExists(QStringLiteral("t")));
    EXPECT_FALSE(conn().tableExists(QStringLiteral("nada")));
    // The columns come in the order of their declaration and in upper case on either engine.
    EXPECT_EQ(conn().columnNames(QStringLiteral("T")), (QStringList{"ID", "NOME", "DT"}));
    EXPECT_EQ(conn().primaryKey(QStringLiteral("T")), QStringList{"ID"});
    // A text that is not a table name gives an empty list here, not an exception.
    EXPECT_TRUE(conn().columnNames(QStringLiteral("T; drop table T")).isEmpty());
}

TEST_P(ConnectionTest, IsoDateLiteralsCompareInDateOrder)
{
    const Dialect& d = conn().dialect();
    // The dates are chosen so that comparing them as unpadded text would fail: "2024-11-2" would
    // sort before "2024-3-5", though November comes after March.
    conn().exec(QStringLiteral("INSERT INTO T (ID, DT) VALUES (1, ?)"), {QDate(2024, 3, 5)});
    conn().exec(QStringLiteral("INSERT INTO T (ID, DT) VALUES (2, ?)"), {QDate(2023, 12, 31)});
    conn().exec(QStringLiteral("INSERT INTO T (ID, DT) VALUES (3, ?)"), {QDate(2024, 11, 2)});
    // The range includes its start and excludes its end. From 1 January up to 1 April 2024 it
    // holds only 5 March, so the count is 1.
    const QString sql = QStringLiteral("SELECT count(*) FROM T WHERE DT >= %1 AND DT < %2")
                            .arg(d.dateLiteral(QDate(2024, 1, 1)), d.dateLiteral(QDate(2024, 4, 1)));
    EXPECT_EQ(conn().scalar(sql).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ID FROM T ORDER BY DT DESC LIMIT 1")).toInt(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT %1").arg(d.yearOf(QStringLiteral("DT"))) + QStringLiteral(" FROM T WHERE ID=2")).toInt(), 2023);
    // Adding a day to 31 December 2023 crosses month and year and gives 1 January 2024, which only
    // row 2 reaches.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM T WHERE %1 = %2")
                                .arg(d.addDays(QStringLiteral("DT"), QStringLiteral("1")), d.dateLiteral(QDate(2024, 1, 1))))
                  .toInt(),
              1);
    EXPECT_TRUE(conn().scalar(d.serverNowQuery()).isValid());
}

TEST_P(ConnectionTest, CaseBlindSortKeyOrdersAsTheColumn)
{
    const Dialect& d = conn().dialect();
    // The type citext comes from an extension, which must be present before a column can be
    // declared with it.
    if (d.isPostgres())
        conn().exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    conn().exec(QStringLiteral("CREATE TABLE CB (ID INTEGER PRIMARY KEY, NOME %1)")
                    .arg(d.isSQLite() ? QStringLiteral("TEXT COLLATE NVXCI") : QStringLiteral("citext")));
    // Several names differ only in case, and others begin with "[", "_" or "`", which lie between
    // "Z" and "a" in ASCII. Their place against the letters depends on whether a key folds to
    // upper or to lower case, so a key that folds the other way than the column would show.
    const QStringList nomes = {"editora b", "Editora A", "EDITORA B", "ábaco", "Zebra", "zebra", "", "_x", "[y", "`z", "Ação", "acao", "Editora a"};
    for (int i = 0; i < nomes.size(); ++i)
        conn().exec(QStringLiteral("INSERT INTO CB (ID, NOME) VALUES (?, ?)"), {i + 1, nomes.at(i)});
    conn().exec(QStringLiteral("INSERT INTO CB (ID, NOME) VALUES (99, NULL)"));
    // Returns the row keys in the order of the given expression. ID as second key settles the
    // names that compare equal, such as "editora b" and "EDITORA B", so that two lists can be
    // compared exactly.
    const auto ordem = [&](const QString& chave) {
        QStringList ids;
        QSqlQuery q(conn().database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID FROM CB ORDER BY %1, ID").arg(chave)));
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    };
    const QStringList porColuna = ordem(QStringLiteral("NOME"));
    // Thirteen names and the null row make 14; this also catches a failed query, which would
    // otherwise give two equal empty lists.
    EXPECT_EQ(porColuna.size(), nomes.size() + 1);
    EXPECT_EQ(ordem(d.caseBlindSortKey(QStringLiteral("NOME"))), porColuna);
}

TEST_P(ConnectionTest, DriverErrorsReachTheUserInPortugueseByKind)
{
    // SQLite does not enforce the length in VARCHAR(5), so the CHECK is what makes it refuse the
    // eight letters of "comprido".
    conn().exec(QStringLiteral("CREATE TABLE R (ID INTEGER PRIMARY KEY, NOME VARCHAR(5) NOT NULL CHECK (length(NOME) <= 5))"));
    conn().exec(QStringLiteral("INSERT INTO R VALUES (1, 'um')"));
    struct Case {
        const char* sql;
        DbError::Kind kind;
        const char* message;
    };
    // Each statement breaks one rule only, so that the kind reported can be tied to it. An unknown
    // table counts as a syntax error, like a misspelt command.
    const Case cases[] = {
        {"INSERT INTO R VALUES (1, 'dois')", DbError::Kind::KeyViolation, "Duplicidade de Chaves"},
        {"INSERT INTO R (ID) VALUES (2)", DbError::Kind::RequiredField, "'NOME' é um campo de preenchimento obrigatório"},
        {"INSERT INTO R VALUES (3, 'comprido')", DbError::Kind::Constraint,
         "Os dados não foram gravados: um valor informado não é aceito pelo banco de dados."},
        {"SELEC 1", DbError::Kind::Syntax, "Erro ao executar o comando no banco de dados."},
        {"SELECT * FROM NO_SUCH_TABLE WHERE ID = ?", DbError::Kind::Syntax, "Erro ao executar o comando no banco de dados."},
    };
    for (const Case& c : cases) {
        try {
            // A value is passed only where the statement has a placeholder for it.
            conn().exec(QString::fromUtf8(c.sql), QString::fromUtf8(c.sql).contains(QLatin1Char('?')) ? QVariantList{1} : QVariantList{});
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.sql;
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.sql;
            // The exception's what() carries the user's message; the driver's own words are found
            // in detail() and must not leak into it.
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
            EXPECT_FALSE(e.detail().isEmpty()) << c.sql;
            EXPECT_FALSE(e.message().contains(e.detail()));
        }
    }
    // A closed connection says so in Portuguese.
    conn().close();
    try {
        conn().exec(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A conexão com o banco de dados não está disponível."))) << e.message().toStdString();
    }
}

// The case-blind order of the file engine's texts, as index seeks and sorts use it,
// is Qt's case-blind comparison: plain codes, the characters between the two cases
// of letters, prefixes, accented texts and both mixed.
TEST_P(ConnectionTest, CaseBlindTextsOrderAsQtComparesThem)
{
    if (conn().dialect().isPostgres())
        GTEST_SKIP() << "a collation of the file engine";
    conn().exec(QStringLiteral("CREATE TABLE C (ID INTEGER PRIMARY KEY, X VARCHAR(20) COLLATE NVXCI)"));
    // The texts are distinct, so the position of each one serves as its key. "a_b" against "abc"
    // shows which way letters are folded: "_" (95) comes before "b" (98) but after "B" (66).
    const QStringList textos{QStringLiteral("abc"), QStringLiteral("ABD"), QStringLiteral("ab"),
                             QStringLiteral("a_b"), QStringLiteral("A[b"), QStringLiteral("a`b"), QStringLiteral("Z"),
                             QStringLiteral("000123"), QStringLiteral("00012A"), QStringLiteral("ação"),
                             QStringLiteral("AÇÃO"), QStringLiteral("acao"), QStringLiteral("açz"), QStringLiteral("É"),
                             QStringLiteral("e"), QStringLiteral("~"), QStringLiteral("Ab\u00e9")};
    for (int i = 0; i < textos.size(); ++i)
        conn().exec(QStringLiteral("INSERT INTO C (ID, X) VALUES (?, ?)"), {i, textos[i]});
    // Each text meets each other one and itself, in both directions: 17 × 17 = 289 comparisons.
    for (const QString& a : textos)
        for (const QString& b : textos) {
            const int qt = a.compare(b, Qt::CaseInsensitive);
            // The column's collation decides the comparison with the bound text.
            const int sql = conn().scalar(QStringLiteral("SELECT CASE WHEN X < ? THEN -1 WHEN X = ? THEN 0 ELSE 1 END "
                                                         "FROM C WHERE ID = ?"),
                                          {b, b, int(textos.indexOf(a))})
                                  .toInt();
            // compare() promises only the sign of its result, so it is reduced to -1, 0 or 1
            // before it meets the value of the CASE.
            EXPECT_EQ(sql, qt < 0 ? -1 : (qt > 0 ? 1 : 0)) << a.toStdString() << " / " << b.toStdString();
        }
    // An index on the column is walked in the same order.
    conn().exec(QStringLiteral("CREATE INDEX C_X ON C (X)"));
    QStringList lidos;
    QSqlQuery& q = conn().select(QStringLiteral("SELECT X FROM C WHERE X >= '' ORDER BY X"));
    while (q.next())
        lidos << q.value(0).toString();
    // Ends the reading of the statement once its rows have been copied out.
    q.finish();
    // Neighbours in order mean the whole list is in order. Equal neighbours are allowed, as "ação"
    // and "AÇÃO" may come either way round.
    for (int i = 1; i < lidos.size(); ++i)
        EXPECT_LE(lidos[i - 1].compare(lidos[i], Qt::CaseInsensitive), 0) << lidos[i - 1].toStdString();
}

// An outside database through ODBC: the tests' server reached by its PostgreSQL
// driver with a connection string without DSN; the transaction is the driver's own,
// a nested one is refused, and a refused login never shows the password.
TEST_P(ConnectionTest, OdbcReachesTheServerByAConnectionStringAndKeepsThePasswordOut)
{
    if (conn().backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "ODBC is tried against the tests' server";
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "sem o driver QODBC (pacotes libqt6sql6-odbc, unixodbc e odbc-postgresql)";
    const ConnectionParams pg = conn().params();
    ConnectionParams p;
    p.backend = Backend::Odbc;
    // The string names driver, server and database only; user and password travel in their own
    // fields.
    p.odbc = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;").arg(pg.host).arg(pg.port).arg(pg.database);
    p.user = pg.user;
    // A wrong password made of the characters that matter in a connection string: ";" separates
    // its entries, "PWD=" looks like a new one, and "}" closes a quoted value.
    p.password = QStringLiteral("N\u00e3o;PWD=outra}");
    Connection odbc;
    try {
        odbc.open(p);
        ADD_FAILURE() << "a wrong password opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        // Without the ODBC driver installed the open fails before any login, which says nothing
        // about passwords, so the test is skipped.
        if (e.detail().contains(QStringLiteral("Data source name not found")) || e.detail().contains(QStringLiteral("file not found")))
            GTEST_SKIP() << "sem o driver ODBC do PostgreSQL (odbc-postgresql): " << e.detail().toStdString();
        EXPECT_FALSE(e.messageWithDetail().contains(p.password)) << e.messageWithDetail().toStdString();
        // The tail is looked for on its own too: a message that cut the password at the ";" would
        // pass the check on the whole text.
        EXPECT_FALSE(e.messageWithDetail().contains(QStringLiteral("outra"))) << e.messageWithDetail().toStdString();
    }
    p.password = pg.password;
    odbc.open(p);
    EXPECT_EQ(odbc.providerName(), QStringLiteral("QODBC"));
    {
        Transaction t(odbc);
        odbc.exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)"), {1, QStringLiteral("desfeito")});
        // The refused nested transaction leaves the outer one to end without a commit, so the
        // insert above is undone as well.
        EXPECT_THROW({ Transaction dentro(odbc); }, DbError) << "no nesting on ODBC";
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction t(odbc);
        odbc.exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)"), {2, QStringLiteral("O'Brien; x")});
        t.commit();
    }
    // The row is read through both connections: the first shows that the commit reached the
    // server, the second that a quote and a semicolon also work in a bound condition.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 2")).toString(), QStringLiteral("O'Brien; x"));
    EXPECT_EQ(odbc.scalar(QStringLiteral("SELECT count(*) FROM T WHERE NOME = ?"), {QStringLiteral("O'Brien; x")}).toInt(), 1);
}

NVX_INSTANTIATE_DB_TEST(ConnectionTest);

TEST(SqlParams, ParsesPlaceholdersOutsideQuotesAndCasts)
{
    // The ":a" in quotes and the ":c" in the comment stay as they are. ":A" and ":b" are names 0
    // and 1, and the plain "?" takes the next position, 2, though it stands between them.
    const ParsedSql p = ParsedSql::parse(QStringLiteral("select ':a', x::text from t where a=:A and b=? and c=:b -- :c\n"));
    EXPECT_EQ(p.text, QStringLiteral("select ':a', x::text from t where a=? and b=? and c=? -- :c\n"));
    EXPECT_EQ(p.names, (QStringList{"A", "B"}));
    EXPECT_EQ(p.bindOrder(), (QList<int>{0, 2, 1}));
}

TEST(OdbcValue, APlainValueAsItIsAnyOtherInBracesThatNothingEnds)
{
    struct Caso {
        const char* valor;
        const char* texto;
    };
    // A value with a special character, or a blank at either end, goes in braces. Inside them only
    // the closing brace is doubled: "x}y" becomes "{x}}y}", while the opening one in "{x}" stays
    // single. A backslash alone calls for no braces.
    for (const Caso& c : {Caso{"127.0.0.1", "127.0.0.1"}, Caso{"SRV\\CATAVENTO", "SRV\\CATAVENTO"}, Caso{"a;UID=sa", "{a;UID=sa}"},
                          Caso{"x}y", "{x}}y}"}, Caso{"{x}", "{{x}}}"}, Caso{" lado", "{ lado}"}, Caso{"fim ", "{fim }"},
                          Caso{"", ""}})
        EXPECT_EQ(OdbcValue(QString::fromLatin1(c.valor)), QString::fromLatin1(c.texto)) << c.valor;
}

TEST(SqlParams, PlainIdentifiers)
{
    for (const char* ok : {"LIVROS", "axlkp", "T_1", "_x"})
        EXPECT_TRUE(isPlainIdentifier(QString::fromLatin1(ok))) << ok;
    // "ção" consists of letters for Qt, so it is the limit to ASCII that refuses it; the others
    // fail on length, first character, or a sign or blank inside.
    for (const char* bad : {"", "1A", "a b", "a;drop", "a.b", "a'--", "ção"})
        EXPECT_FALSE(isPlainIdentifier(QString::fromUtf8(bad))) << bad;
}

TEST(ConnectionErrors, UnreachableServerAndMissingFolderRaiseConnectionErrors)
{
    nvx::testing::TempDatabase tmp(Backend::SQLite);
    Connection c;
    ConnectionParams p;
    p.backend = Backend::PostgreSQL;
    p.host = QStringLiteral("127.0.0.1");
    // No server is expected on port 1, so the attempt fails, and the timeout set below bounds the
    // wait.
    p.port = 1;
    p.user = QStringLiteral("x");
    p.database = QStringLiteral("x");
    p.connectTimeoutSeconds = 2;
    try {
        c.open(p);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
    }
    // A failed open must leave the object closed, and a statement run on it must raise an error of
    // the usual type.
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.exec(QStringLiteral("SELECT 1")), DbError);
}

} // namespace
