#include "platform/base/abort.h"
#include "platform/db/dberror.h"
#include "platform/db/memdataset.h"
#include <gtest/gtest.h>

using namespace nvx::db;

namespace {

// An order buffer as the order screens use it: item numbers given before posting,
// rows marked deleted hidden by the filter, ordered by item number.
struct OrderBuffer : MemDataSet {
    int vNint = 0;
    OrderBuffer()
    {
        addField("NBOOK", FieldType::String, 6);
        addField("TITULO", FieldType::String, 10);
        addField("QTDE", FieldType::Integer);
        addField("PRUNIT", FieldType::Float);
        addField("PRLISTA", FieldType::Float);
        addField("ST", FieldType::String, 1);
        addField("NINT", FieldType::Integer);
        addCalcField("VALOR", FieldType::Float);
        beforeInsert = [this](DataSet&) { ++vNint; };
        beforePost = [this](DataSet& ds) {
            if (ds["NINT"].asInteger() == 0)
                ds["NINT"] = vNint;
        };
        onCalcFields = [](DataSet& ds) {
            ds["VALOR"] = ds["PRLISTA"].asFloat() <= 0 ? 0.0 : std::abs(ds["QTDE"].asInteger() * ds["PRUNIT"].asFloat());
        };
        setIndexFieldNames("NINT");
        setFilter("ST<>'E'");
        setFiltered(true);
        createDataSet();
    }
    void add(const QString& nbook, int qt, double pr, const QString& st = QString())
    {
        append();
        (*this)["NBOOK"] = nbook;
        (*this)["QTDE"] = qt;
        (*this)["PRUNIT"] = pr;
        (*this)["PRLISTA"] = pr;
        if (!st.isEmpty())
            (*this)["ST"] = st;
        post();
    }
    QStringList books()
    {
        QStringList out;
        for (first(); !eof(); next())
            out << (*this)["NBOOK"].asString();
        return out;
    }
};

TEST(MemDataSet, NumbersItemsHidesDeletedRowsAndKeepsTheCounterAfterEmptying)
{
    OrderBuffer b;
    b.add("000001", 1, 10);
    b.add("000002", -2, 5);
    b.add("000003", 1, 1, "E");
    EXPECT_EQ(b.books(), (QStringList{"000001", "000002"}));
    EXPECT_EQ(b.recordCount(), 2);
    b.setFiltered(false);
    EXPECT_EQ(b.recordCount(), 3);
    b.setFiltered(true);

    ASSERT_TRUE(b.locate("NBOOK", "000002"));
    EXPECT_EQ(b["NINT"].asInteger(), 2);
    EXPECT_DOUBLE_EQ(b["VALOR"].asFloat(), 10.0);
    // Marking a row deleted takes it out of the filtered view at once.
    b.edit();
    b["ST"] = "E";
    b.post();
    EXPECT_EQ(b.books(), QStringList{"000001"});

    b.emptyDataSet();
    EXPECT_TRUE(b.isEmpty());
    b.add("000004", 1, 1);
    EXPECT_EQ(b["NINT"].asInteger(), 4);
}

TEST(MemDataSet, OrderingPlacesPostedRowsAndEditsMoveThem)
{
    MemDataSet m;
    m.addField("NOME", FieldType::String, 20);
    m.addField("N", FieldType::Integer);
    m.setIndexFieldNames("NOME;N");
    m.createDataSet();
    for (auto [nome, n] : std::initializer_list<std::pair<const char*, int>>{{"carlos", 2}, {"Ana", 9}, {"bruno", 1}, {"ana", 3}})
        m.appendRecord({QString::fromLatin1(nome), n});
    QStringList order;
    for (m.first(); !m.eof(); m.next())
        order << m["NOME"].asString() + QString::number(m["N"].asInteger());
    EXPECT_EQ(order, (QStringList{"ana3", "Ana9", "bruno1", "carlos2"}));
    m.first();
    m.edit();
    m["NOME"] = "zeca";
    m.post();
    EXPECT_EQ(m["NOME"].asString(), QStringLiteral("zeca"));
    EXPECT_EQ(m.recNo(), 4);
}

// Texts equal but for case keep the order they came in, among themselves and after an
// identical text; whole numbers order by their exact value, also where two differ
// beyond a fraction's precision.
TEST(MemDataSet, OrderingComparesTextsWithoutCaseAndWholeNumbersExactly)
{
    MemDataSet m;
    m.addField("NOME", FieldType::String, 20);
    m.addField("N", FieldType::LargeInt);
    m.setIndexFieldNames("NOME;N");
    m.createDataSet();
    const qint64 grande = (qint64(1) << 53) + 1;
    for (auto [nome, n] : std::initializer_list<std::pair<const char*, qint64>>{
             {"Livro", 1}, {"LIVRO", 1}, {"livro", 1}, {"Livro", 1}, {"b", grande}, {"b", grande - 1}, {"b", -grande}})
        m.appendRecord({QString::fromLatin1(nome), n});
    QStringList order;
    for (m.first(); !m.eof(); m.next())
        order << m["NOME"].asString() + QString::number(m["N"].asLargeInt());
    EXPECT_EQ(order, (QStringList{"b-9007199254740993", "b9007199254740992", "b9007199254740993", "Livro1", "LIVRO1",
                                  "livro1", "Livro1"}));
}

// A loop over a buffer ordered by title that writes each row's taxes visits every
// row once: a row edited without leaving its place among equal titles stays there.
TEST(MemDataSet, EditingRowsOfEqualKeysInALoopVisitsEachOnce)
{
    MemDataSet m;
    m.addField("TITULO", FieldType::String, 20);
    m.addField("N", FieldType::Integer);
    m.addField("CST", FieldType::String, 3);
    m.setIndexFieldNames("TITULO");
    m.createDataSet();
    for (int n = 1; n <= 5; ++n)
        m.appendRecord({QStringLiteral("LIVRO"), n, QString()});
    m.appendRecord({QStringLiteral("ATLAS"), 6, QString()});
    QList<int> visitados;
    for (m.first(); !m.eof(); m.next()) {
        visitados << m["N"].asInteger();
        m.edit();
        m["CST"] = "000";
        m.post();
    }
    EXPECT_EQ(visitados, (QList<int>{6, 1, 2, 3, 4, 5}));
    for (m.first(); !m.eof(); m.next())
        EXPECT_EQ(m["CST"].asString(), QStringLiteral("000")) << m["N"].asInteger();
}

TEST(MemDataSet, LocateOptionsAndLookupWithoutMoving)
{
    MemDataSet m;
    m.addField("COD", FieldType::String, 6);
    m.addField("NOME", FieldType::String, 30);
    m.addField("VALOR", FieldType::Float);
    m.createDataSet();
    m.appendRecord({"001", "José da Silva", 1.5});
    m.appendRecord({"002", "MARIA", 2.0});
    m.first();
    EXPECT_FALSE(m.locate("NOME", "maria"));
    EXPECT_EQ(m.recNo(), 1);
    EXPECT_TRUE(m.locate("NOME", "maria", {true, false}));
    EXPECT_EQ(m.recNo(), 2);
    EXPECT_TRUE(m.locate("NOME", "JOSÉ", {true, true}));
    EXPECT_TRUE(m.locate("COD;VALOR", {"002", 2}));
    m.first();
    EXPECT_EQ(m.lookup("COD", {"002"}, "NOME").toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(m.recNo(), 1);
    EXPECT_FALSE(m.lookup("COD", {"999"}, "NOME").isValid());
}

TEST(MemDataSet, LookupFieldShowsAColumnOfAnotherDataSet)
{
    MemDataSet banks;
    banks.addField("CODIGO", FieldType::String, 3);
    banks.addField("NOME", FieldType::String, 30);
    banks.createDataSet();
    banks.appendRecord({"001", "Banco do Brasil"});
    banks.appendRecord({"341", "Itaú"});

    MemDataSet accounts;
    accounts.addField("CONTA", FieldType::String, 10);
    accounts.addField("NUMBCO", FieldType::String, 3);
    accounts.addLookupField("NOMEBCO", FieldType::String, 30, "NUMBCO", &banks, "CODIGO", "NOME");
    accounts.createDataSet();
    accounts.appendRecord({"123", "341"});
    accounts.appendRecord({"456", "999"});
    accounts.first();
    EXPECT_EQ(accounts["NOMEBCO"].asString(), QStringLiteral("Itaú"));
    accounts.next();
    EXPECT_TRUE(accounts["NOMEBCO"].isNull());
    EXPECT_THROW(accounts["NOMEBCO"] = "x", DbError);
}

TEST(MemDataSet, EditCycleRules)
{
    MemDataSet m;
    m.addField("A", FieldType::String, 3, true);
    m.addField("D", FieldType::Date);
    m.createDataSet();

    // Writing outside edit mode is refused; edit on an empty dataset inserts.
    EXPECT_THROW(m["A"] = "x", DbError);
    m.edit();
    EXPECT_EQ(m.state(), DataSetState::Insert);
    try {
        m.post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RequiredField);
        EXPECT_EQ(e.message(), QStringLiteral("'A' é um campo de preenchimento obrigatório"));
    }
    m["A"] = "abcdef";   // cut to the field's width
    m["D"] = "2024-03-05";
    m.post();
    EXPECT_EQ(m["A"].asString(), QStringLiteral("abc"));
    EXPECT_EQ(m["D"].asDate(), QDate(2024, 3, 5));

    // Moving away from an edited row posts it; an untouched new row is dropped.
    m.edit();
    m["A"] = "xyz";
    m.first();
    EXPECT_EQ(m["A"].asString(), QStringLiteral("xyz"));
    m.append();
    m.first();
    EXPECT_EQ(m.recordCount(), 1);

    // An insertion refused silently by its handler leaves nothing behind.
    m.beforeInsert = [](DataSet&) { throw nvx::Abort(); };
    EXPECT_THROW(m.append(), nvx::Abort);
    EXPECT_EQ(m.state(), DataSetState::Browse);
    EXPECT_EQ(m.recordCount(), 1);

    m.remove();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_THROW(m.remove(), DbError);
}

TEST(MemDataSet, EventsFireInOrderAndAppendFromCopiesByName)
{
    MemDataSet src;
    src.addField("NBOOK", FieldType::String, 6);
    src.addField("QTDE", FieldType::Integer);
    src.addField("OUTRO", FieldType::String, 2);
    src.createDataSet();
    src.appendRecord({"000001", 2, "x"});
    src.appendRecord({"000002", 3, "y"});

    MemDataSet dst;
    dst.addField("QTDE", FieldType::Integer);
    dst.addField("NBOOK", FieldType::String, 6);
    QStringList events;
    dst.onNewRecord = [&](DataSet& ds) { events << "new"; ds["QTDE"] = 1; };
    dst.beforePost = [&](DataSet&) { events << "beforePost"; };
    dst.afterPost = [&](DataSet&) { events << "afterPost"; };
    dst.createDataSet();
    dst.afterScroll = [&](DataSet&) { events << "scroll"; };
    dst.appendFrom(src);
    EXPECT_EQ(events.mid(0, 3), (QStringList{"new", "beforePost", "afterPost"}));
    dst.last();
    EXPECT_EQ(dst["NBOOK"].asString(), QStringLiteral("000002"));
    EXPECT_EQ(dst["QTDE"].asInteger(), 3);
    EXPECT_EQ(events.last(), QStringLiteral("scroll"));
}

// Rows loaded in bulk take their fields' forms and their places in the ordering and
// the filter, as appended rows do, while no handler runs, no view is told and the
// current row stays; a row of more values than fields is refused.
TEST(MemDataSet, LoadedRowsTakeTheirFormsAndPlacesWithoutTheInsertCycle)
{
    OrderBuffer b;
    b.add("000001", 1, 10);
    QStringList events;
    b.onNewRecord = b.afterPost = [&](DataSet&) { events << "handler"; };
    b.afterScroll = [&](DataSet&) { events << "scroll"; };
    int told = 0;
    const DataSetListener view = b.listen([&](DataSetChange, int) { ++told; });
    b.appendLoaded({QStringLiteral("0000021"), QStringLiteral("TITULO LONGO"), 3, 4, 5, QVariant(), 0});
    b.appendLoaded({QStringLiteral("000003"), QVariant(), 1, 1.5, 2.0, QStringLiteral("E"), 3});
    b.appendLoaded({QStringLiteral("000004")});
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(told, 0);
    EXPECT_EQ(b.vNint, 1);
    EXPECT_EQ(b["NBOOK"].asString(), QStringLiteral("000001"));
    // Ordered by item number, the unnumbered row first; the one marked deleted hidden.
    EXPECT_EQ(b.books(), (QStringList{"000004", "000002", "000001"}));
    ASSERT_TRUE(b.locate("NBOOK", "000002"));
    EXPECT_EQ(b["TITULO"].value(), QVariant(QStringLiteral("TITULO LON")));
    EXPECT_EQ(b["QTDE"].value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(b["PRUNIT"].value(), QVariant(4.0));
    EXPECT_TRUE(b["ST"].isNull());
    EXPECT_DOUBLE_EQ(b["VALOR"].asFloat(), 12.0);
    b.setFiltered(false);
    EXPECT_EQ(b.recordCount(), 4);

    EXPECT_THROW(b.appendLoaded(QVariantList(8)), DbError);
    b.edit();
    EXPECT_THROW(b.appendLoaded({QStringLiteral("000005")}), DbError);
    b.cancel();
    EXPECT_EQ(b.recordCount(), 4);
}

// Rows whose values the reader already put in their fields' forms land as appendLoaded
// lands them: same places in the ordering and the filter, same values, no handler.
TEST(MemDataSet, RowsInFormLandAsLoadedRows)
{
    const QVariantList linhas[] = {
        {QStringLiteral("000021"), QStringLiteral("TITULO"), qint64(3), 4.0, 5.0, QVariant(), qint64(2)},
        {QStringLiteral("000003"), QVariant(), qint64(1), 1.5, 2.0, QStringLiteral("E"), qint64(3)},
        {QStringLiteral("000004")}};
    OrderBuffer carregado, emForma;
    QStringList events;
    emForma.onNewRecord = emForma.afterPost = [&](DataSet&) { events << "handler"; };
    for (const QVariantList& l : linhas) {
        carregado.appendLoaded(QVariantList(l));
        emForma.appendInForm(QVariantList(l));
    }
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(emForma.books(), carregado.books());
    EXPECT_EQ(emForma.books(), (QStringList{"000004", "000021"}));
    for (carregado.first(), emForma.first(); !carregado.eof(); carregado.next(), emForma.next())
        for (int k = 0; k < carregado.fieldCount(); ++k)
            EXPECT_EQ(emForma.field(k).value(), carregado.field(k).value()) << k;
    EXPECT_DOUBLE_EQ(emForma["VALOR"].asFloat(), carregado["VALOR"].asFloat());
    EXPECT_THROW(emForma.appendInForm(QVariantList(8)), DbError);
}

// A row of texts: each cut to its field's size, an empty one unset.
TEST(MemDataSet, TextsLandCutToTheirFieldsAndEmptyOnesUnset)
{
    MemDataSet ds;
    ds.addField(QStringLiteral("A"), FieldType::String, 3);
    ds.addField(QStringLiteral("B"), FieldType::String, 10);
    ds.createDataSet();
    ds.appendTexts({QStringLiteral("abcdef"), QString()});
    ds.first();
    EXPECT_EQ(ds[QStringLiteral("A")].value(), QVariant(QStringLiteral("abc")));
    EXPECT_TRUE(ds[QStringLiteral("B")].isNull());
}

} // namespace

// The stored date and time forms, read by position (as dates too), and the ones that are not dates;
// read twice, the second time from the values already built, same date and other times.
TEST(FieldDates, StoredFormsReadAsLocalDateTimes)
{
    const QDate d(2024, 3, 5);
    struct Caso {
        const char* texto;
        QDateTime esperado;
    };
    const Caso casos[] = {
        {"2024-03-05", QDateTime(d, QTime(0, 0))},
        {"2024-03-05 14:30", QDateTime(d, QTime(14, 30))},
        {"2024-03-05 14:30:15", QDateTime(d, QTime(14, 30, 15))},
        {"2024-03-05T14:30:15.123", QDateTime(d, QTime(14, 30, 15, 123))},
        {"05/03/2024 14:30:15", QDateTime(d, QTime(14, 30, 15))},
        {"2024-13-05", QDateTime()},
        {"abcd-ef-gh", QDateTime()},
    };
    for (int vez = 0; vez < 2; ++vez)
        for (const Caso& c : casos) {
            const QDateTime lido = nvx::db::Field::toDateTime(QString::fromLatin1(c.texto));
            EXPECT_EQ(lido, c.esperado) << c.texto;
            EXPECT_EQ(lido.timeSpec(), c.esperado.timeSpec()) << c.texto;
            EXPECT_EQ(nvx::db::Field::toDate(QString::fromLatin1(c.texto)), c.esperado.date()) << c.texto;
        }
}
