// The whole declared schema on both engines: a fresh database, the upgrade of one made
// by an earlier build, the text rules and the first rows of an installation.
#include "core/sistema/semente.h"
#include "core/testing/esquemas.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include <QDateTime>
#include <QMap>
#include <QSet>

using namespace nvx;
using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

// Built on the first call and kept until the program ends, so the reference, and the pointer
// createWhole hands to the connection, stay valid across tests.
const Schema& wholeSchema()
{
    static const Schema schema = [] {
        Schema s;
        nvx::testing::registraEsquemas(s);
        return s;
    }();
    return schema;
}

// The schema of an earlier build: the whole one without some tables, columns and views.
Schema earlierSchema(const QSet<QString>& tables, const QSet<QString>& columns, const QSet<QString>& views)
{
    // Columns to leave out are named "TABLE.COLUMN", such as "LIVROS.CONSERVACAO"; tables and
    // views go by their plain names. A misspelt name is silently ignored and leaves the earlier
    // schema with the item still in it.
    Schema out;
    for (const TableDef& src : wholeSchema().tables()) {
        if (tables.contains(src.name()))
            continue;
        TableDef& t = out.table(src.name());
        QSet<QString> kept;
        for (const ColumnDef& c : src.columns()) {
            if (columns.contains(src.name() + QLatin1Char('.') + c.name))
                continue;
            // The notNull and defaultsTo calls that follow apply to the column just added, so they
            // must come before the next column call.
            t.column(c.name, c.type, c.size);
            if (c.notNull)
                t.notNull();
            if (!c.defaultValue.isEmpty())
                t.defaultsTo(c.defaultValue);
            kept << c.name;
        }
        // The key is copied whole, without looking at what was dropped, so a primary key column
        // must not be among the columns left out.
        t.primaryKey(src.primaryKeyColumns());
        for (const IndexDef& i : src.indexes()) {
            // An index is kept only when all its columns were. With ESTOQUE.CAD_OK left out, for
            // instance, an index naming CAD_OK is left out too, as it could not be created.
            if (!kept.contains(QSet<QString>(i.columns.begin(), i.columns.end())))
                continue;
            if (i.unique)
                t.unique(i.name, i.columns);
            else
                t.index(i.name, i.columns);
        }
    }
    // Views are copied with their SQL unchanged, so a view whose SQL names a dropped table or
    // column must be listed in views as well.
    for (const ViewDef& v : wholeSchema().views())
        if (!views.contains(v.name))
            out.view(v.name, v.sql, v.sqlPostgres);
    return out;
}

class SchemaAllTest : public DbTest {
protected:
    // The failing-seed test also calls this by hand after TearDown, so it must be able to run more
    // than once on the same object.
    void SetUp() override
    {
        DbTest::SetUp();
        installSettings().clear();
    }
    void TearDown() override
    {
        installSettings().clear();
        DbTest::TearDown();
    }
    void createWhole()
    {
        conn().setSchema(&wholeSchema());
        SchemaUpdater(conn(), wholeSchema()).apply();
    }
    // Reads the first value of the result as an integer, so it also serves to fetch a single
    // number such as an NPED. A null value gives 0.
    int count(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params).toInt(); }
    // A snapshot for comparing before and after. It notices a row added to or removed from any
    // declared table, but not a changed value.
    QMap<QString, int> rowsPerTable()
    {
        QMap<QString, int> rows;
        for (const TableDef& t : wholeSchema().tables())
            rows[t.name()] = count(QStringLiteral("SELECT count(*) FROM ") + t.name());
        return rows;
    }
};

TEST_P(SchemaAllTest, FreshDatabaseOpensEveryDeclaredTableAndView)
{
    const Schema& s = wholeSchema();
    // The database starts empty, so every declared table must be reported as created, and none as
    // an existing table gaining columns.
    const SchemaChanges made = SchemaUpdater(conn(), s).apply();
    EXPECT_EQ(made.tablesCreated.size(), qsizetype(s.tables().size()));
    EXPECT_TRUE(made.columnsAdded.isEmpty());
    for (const TableDef& t : s.tables()) {
        SCOPED_TRACE(t.name().toStdString());
        QString erro;
        // The tables are empty, so what counts is that the statement runs. For the views below,
        // selecting also makes the engine resolve everything their SQL refers to.
        EXPECT_TRUE(conn().tryExec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(t.name()), {}, &erro)) << erro.toStdString();
        const QStringList have = conn().columnNames(t.name());
        for (const ColumnDef& c : t.columns())
            EXPECT_TRUE(have.contains(c.name)) << c.name.toStdString();
    }
    for (const ViewDef& v : s.views()) {
        QString erro;
        EXPECT_TRUE(conn().tryExec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(v.name), {}, &erro)) << erro.toStdString();
    }
    // The next start of the server workstation finds nothing to do.
    EXPECT_TRUE(SchemaUpdater(conn(), s).apply().empty());
}

TEST_P(SchemaAllTest, ColumnsKeepTheirValuesWholeAndCompareByType)
{
    createWhole();
    // Holds accents plus a dash and curly quotes that Latin-1 lacks, so a conversion to a narrower
    // character set on the way would show.
    const QString titulo = QStringLiteral("AÇÃO – “ÉPICA” À NOITE");
    conn().exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ATIVO, LIST, QTPAG) VALUES (?,?,?,?,?)"),
                {QStringLiteral("000123"), titulo, true, 59.9, 320});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TITLE FROM LIVROS WHERE ATIVO = true")).toString(), titulo);
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT LIST FROM LIVROS")).toDouble(), 59.9);
    // A text wider than its column is refused, not cut.
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO LIVROS (NBOOK) VALUES ('1234567')")), DbError);

    // Operation headers sort and filter by date and time, not by text.
    const QList<QDateTime> quando = {QDateTime(QDate(2024, 12, 1), QTime(8, 0)), QDateTime(QDate(2023, 1, 31), QTime(23, 59)),
                                     QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    // Row i gets NPED i + 1 and NF 1000 + i, so the entry of 5 March 2024 is NPED 3 with NF 1002.
    for (int i = 0; i < quando.size(); ++i)
        conn().exec(QStringLiteral("INSERT INTO CTR (NPED, DTPED, VLPED, NF) VALUES (?,?,?,?)"), {i + 1, quando[i], 10.5 * (i + 1), 1000 + i});
    // The oldest date, 31 January 2023, belongs to NPED 2.
    EXPECT_EQ(count(QStringLiteral("SELECT NPED FROM CTR ORDER BY DTPED LIMIT 1")), 2);
    // The upper bound is excluded, so the range covers the whole of March, up to the last moment
    // of the 31st, and finds only the entry of the 5th.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CTR WHERE DTPED >= ? AND DTPED < ?"),
                    {QDate(2024, 3, 1), QDate(2024, 4, 1)}),
              1);
    // Bounds written as text literals must be taken as times: 09:30 on the 5th lies between 09:00
    // that day and the start of the 6th.
    EXPECT_EQ(count(QStringLiteral("SELECT NF FROM CTR WHERE DTPED > '2024-03-05 09:00:00' AND DTPED < '2024-03-06'")), 1002);
}

TEST_P(SchemaAllTest, UpgradeOfAnEarlierDatabaseAddsExactlyWhatItLacksAndKeepsItsRows)
{
    const QSet<QString> newTables = {QStringLiteral("CCE"), QStringLiteral("NFEMITIDAS"), QStringLiteral("SDCLI")};
    const QSet<QString> newColumns = {QStringLiteral("LIVROS.CONSERVACAO"), QStringLiteral("CLIFORN.NOME_EV"),
                                      QStringLiteral("ESTOQUE.CAD_OK"), QStringLiteral("FFEXT.TOKEN")};
    // The view EDITORAS is left out as well, so that the upgrade has a view to create besides
    // tables and columns.
    const Schema earlier = earlierSchema(newTables, newColumns, {QStringLiteral("EDITORAS")});
    SchemaUpdater(conn(), earlier).apply();
    // These rows go in before the upgrade, while the columns named above do not exist yet, so they
    // show what happens to existing data.
    conn().exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE) VALUES ('000123', 'DOM CASMURRO')"));
    conn().exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('000077', 'F', 'EDITORA X', 'EDX')"));
    conn().exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('000123', '001', 4)"));
    // A column the installation added at run time (a marketplace flag) is not declared.
    conn().exec(QStringLiteral("ALTER TABLE ESTOQUE ADD COLUMN MLIVRE BOOLEAN"));
    conn().exec(QStringLiteral("UPDATE ESTOQUE SET MLIVRE = ?"), {true});

    // pending only reports. The apply that follows still finds all the work to do.
    EXPECT_EQ(SchemaUpdater(conn(), wholeSchema()).pending().tablesCreated.size(), newTables.size());
    const SchemaChanges made = SchemaUpdater(conn(), wholeSchema()).apply();
    // Compared as sets because the order of creation does not matter. Equality also catches
    // anything extra, so the undeclared MLIVRE column must not cause any change.
    EXPECT_EQ(QSet<QString>(made.tablesCreated.begin(), made.tablesCreated.end()), newTables);
    EXPECT_EQ(QSet<QString>(made.columnsAdded.begin(), made.columnsAdded.end()), newColumns);
    EXPECT_EQ(made.viewsCreated, QStringList{QStringLiteral("EDITORAS")});
    EXPECT_TRUE(SchemaUpdater(conn(), wholeSchema()).pending().empty());

    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TITLE FROM LIVROS WHERE NBOOK = '000123'")).toString(), QStringLiteral("DOM CASMURRO"));
    // A row older than the column holds null in it after the upgrade.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT CONSERVACAO FROM LIVROS")).isNull());
    // Finds the row through the undeclared column, so both the MLIVRE flag and the stock of 4 must
    // have survived.
    EXPECT_EQ(count(QStringLiteral("SELECT DISP FROM ESTOQUE WHERE MLIVRE = true")), 4);
    // The supplier view shows the columns added to the parties, on both engines.
    conn().exec(QStringLiteral("UPDATE CLIFORN SET NOME_EV = 'EDX USADOS' WHERE CODIGO = '000077'"));
    // FORNEC was already in the earlier schema, when CLIFORN had no NOME_EV, so the view has to
    // pick up the new column during the upgrade.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME_EV FROM FORNEC WHERE CODIGO = '000077'")).toString(), QStringLiteral("EDX USADOS"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SHORTN FROM EDITORAS WHERE CODIGO = '000077'")).toString(), QStringLiteral("EDX"));
}

TEST_P(SchemaAllTest, TextComparisonIgnoresCaseAccentedLettersIncluded)
{
    createWhole();
    const QStringList nomes = {QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("joão souza"), QStringLiteral("CARLOS"),
                               QStringLiteral("Ana"), QStringLiteral("bruno"), QStringLiteral("daniel")};
    // The codes run from ABC0 to ABC5, which the lower-case "abc0" lookups further down rely on.
    for (int i = 0; i < nomes.size(); ++i)
        conn().exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES (?, 'C', ?)"),
                    {QStringLiteral("ABC%1").arg(i), nomes[i]});

    struct Caso {
        const char* where;
        QString param;
        int expected;
    };
    // Each where text is appended to the query and its param is bound to the question mark. In
    // "jo_o%" the underscore stands for one character and must match ã, which takes two bytes in
    // UTF-8; JOSÉ stays out because its fourth letter is not O. The IN case finds two rows, Ana
    // and bruno.
    const Caso casos[] = {
        {"NOME = ?", QStringLiteral("josé da silva"), 1},
        {"NOME = ?", QStringLiteral("JOÃO SOUZA"), 1},
        {"NOME LIKE ?", QStringLiteral("JOÃO%"), 1},
        {"NOME LIKE ?", QStringLiteral("%josÉ%"), 1},
        {"NOME LIKE ?", QStringLiteral("jo_o%"), 1},
        {"NOME LIKE ?", QStringLiteral("JOSE%"), 0}, // accents still count: É is not E
        {"NOME IN (?, 'BRUNO')", QStringLiteral("ana"), 2},
        {"upper(NOME) = ?", QStringLiteral("JOÃO SOUZA"), 1},
        {"lower(NOME) = ?", QStringLiteral("josé da silva"), 1},
        {"CODIGO = ?", QStringLiteral("abc0"), 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CLIFORN WHERE ") + QLatin1String(c.where), {c.param}), c.expected)
            << c.where << " " << c.param.toStdString();

    // Sorting ignores case too (a binary order would put "CARLOS" before "bruno").
    Query q(&conn());
    // The list is spelled in other cases than the stored names, so IN has to ignore case before
    // the order can be checked.
    q.setSql(QStringLiteral("SELECT NOME FROM CLIFORN WHERE NOME IN ('ana','BRUNO','carlos','DANIEL') ORDER BY NOME"));
    q.open();
    QStringList lidos;
    for (q.first(); !q.eof(); q.next())
        lidos << q[QStringLiteral("NOME")].asString();
    // The names come back as they were stored; only comparing and sorting ignore case.
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("Ana"), QStringLiteral("bruno"), QStringLiteral("CARLOS"), QStringLiteral("daniel")}));

    // A key that differs only in case is the same key.
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('abc0', 'c', 'OUTRO')")), DbError);
}

TEST_P(SchemaAllTest, SeedGivesTheFirstRowsOnceAndASecondRunAddsNone)
{
    createWhole();
    // Set before seeding, because the seed takes the support user's name from here. The later
    // check for 'TECNICO' finds it whatever case was stored, since comparison ignores case.
    installSettings().set(QStringLiteral("Suporte/Usuario"), QStringLiteral("tecnico"));
    const quint32 nrHD = 3735928559u; // above 2^31: stored as its unsigned decimal text
    core::semeiaInstalacao(conn(), nrHD);

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM BASE")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VERSAO FROM CTRVER WHERE CODIGO = 'nvx'")).toString(), QStringLiteral("4.02.00"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DTVERSAO FROM CTRVER")).toDate(), QDate(2022, 4, 5));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM EMPRESA WHERE FILIAL = '001'")).toString(), QStringLiteral("MATRIZ"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CLIFORN WHERE CODIGO = '001' AND TIPO = 'X'")), 1);
    // The server workstation is found as the start-up looks for it.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NROHD FROM CFG WHERE HDSERV = true")).toString(), QStringLiteral("3735928559"));
    // No condition is needed, as a single run leaves one row in CFG.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT FILIAL FROM CFG")).toString(), QStringLiteral("001"));
    // Trimmed first, so a value made only of spaces counts as missing.
    EXPECT_FALSE(conn().scalar(QStringLiteral("SELECT NCAIXA FROM CFG")).toString().trimmed().isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM CLIFORN WHERE CODIGO = '000001' AND TIPO = 'C'")).toString(),
              QStringLiteral("CONSUMIDOR"));
    // The counter sells to the consumer: the first sale has its salesperson.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM VENDEDOR v JOIN CLIFORN c ON c.VENDEDOR = v.CODIGO "
                                   "WHERE c.CODIGO = '000001' AND v.ATIVO = true AND v.FILIAL = '001' AND v.NOME <> ''")),
              1);
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM MOEDAS WHERE CODIGO = 'R$'")).toDouble(), 1.0);
    // Checks that these codes are there; further codes in the table would not fail it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM STATUS WHERE CODIGO IN ('U','S','X','D','P')")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FPG WHERE CODIGO IN ('R$','CL') AND ATIVO = true")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TABICMS")), 28);
    // The seed fills the same 5571 municipalities and 248 countries that the test of their loading
    // expects.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MUNICIPIOS")), 5571);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PAISES")), 248);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM VER_IMPOSTOS")), 1);
    // The support user: every right, no password until the first login sets it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM US WHERE NOME = 'TECNICO' AND SENHA IS NULL AND ADMIN = true "
                                   "AND ACESSO_MULTIFILIAL = true AND USUARIO = true AND FILIAL = '001'")),
              1);

    // A second run changes nothing, not even a row the users have edited since.
    conn().exec(QStringLiteral("UPDATE CLIFORN SET NOME = 'CONSUMIDOR FINAL' WHERE CODIGO = '000001'"));
    // Taken after the edit and just before the second run. Row counts alone would miss an
    // overwritten name, so the edited name is read back separately.
    const QMap<QString, int> antes = rowsPerTable();
    // The same number as before, so the workstation's CFG row must be recognised and not added
    // again.
    core::semeiaInstalacao(conn(), nrHD);
    EXPECT_EQ(rowsPerTable(), antes);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM CLIFORN WHERE CODIGO = '000001'")).toString(),
              QStringLiteral("CONSUMIDOR FINAL"));
    // Another workstation seeding the same database only adds its own parameter row.
    core::semeiaInstalacao(conn(), 42u);
    // The number 42 is new to this database, so CFG goes from one row to two while BASE keeps its
    // single row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CFG")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM BASE")), 1);
}

TEST_P(SchemaAllTest, SeedHoldsNoPasswordKeyOrToken)
{
    createWhole();
    core::semeiaInstalacao(conn(), 7u);
    // Fragments of column names, not whole names: any column whose name contains one of them is
    // checked. The match is case-sensitive, so it relies on columns being declared in upper case.
    static const char* const segredos[] = {"SENHA", "TOKEN", "CSC", "CERTIFICADO", "CHAVE", "PASSWORD"};
    for (const TableDef& t : wholeSchema().tables())
        for (const ColumnDef& c : t.columns())
            for (const char* s : segredos) {
                // Flags and numbers are passed over; only a text column could hold such a value.
                if (!c.name.contains(QLatin1String(s)) || c.type != ColType::Text)
                    continue;
                // Null and empty text both pass. A name containing two of the fragments is simply
                // checked twice.
                EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 <> ''").arg(t.name(), c.name)), 0)
                    << t.name().toStdString() << "." << c.name.toStdString();
            }
}

TEST_P(SchemaAllTest, AFailingSeedLeavesNothingAndSaysWhyInPortuguese)
{
    // prepara breaks one thing in an otherwise complete installation. The lambdas capture nothing,
    // so they convert to plain function pointers.
    struct Caso {
        const char* nome;
        void (*prepara)(Connection&);
    };
    const Caso casos[] = {
        {"a table is missing", [](Connection& c) { c.exec(QStringLiteral("DROP TABLE MOEDAS")); }},
        {"the support user's name is too long",
         [](Connection&) { installSettings().set(QStringLiteral("Suporte/Usuario"), QStringLiteral("SUPORTETECNICO")); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Gives each case a fresh start, with the settings cleared. The pair keeps the calls
        // balanced: this TearDown answers the framework's SetUp, and the framework's own TearDown
        // answers the last SetUp here.
        TearDown();
        SetUp();
        createWhole();
        // Must come after createWhole, which would otherwise create the dropped table again, and
        // after SetUp, which would clear the overlong name.
        caso.prepara(conn());
        try {
            core::semeiaInstalacao(conn(), 7u);
            // Reached only when the seed returns normally, since a DbError jumps to the handler.
            ADD_FAILURE() << "the seed did not fail";
        } catch (const DbError& e) {
            // Only the fixed opening is compared; the rest of the message may differ between the
            // engines.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar os dados iniciais da instalação")))
                << e.message().toStdString();
        }
        // Rows written before the failure must be gone too, so tables other than the one at fault
        // are counted. MOEDAS is not in the list because the first case dropped it and the count
        // itself would fail.
        for (const char* t : {"BASE", "CTRVER", "EMPRESA", "CFG", "CLIFORN", "US"})
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)), 0) << t;
    }
}

} // namespace

// The TEST_P bodies above run only for the parameters instantiated here; without this line none of
// them would execute.
NVX_INSTANTIATE_DB_TEST(SchemaAllTest);
