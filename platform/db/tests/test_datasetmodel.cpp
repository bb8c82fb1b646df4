/*
 * Checks how a dataset is shown through an item model: formatted cells, change notices, editing,
 * and rows fetched on demand. The model only points to its dataset and hears of changes through
 * listeners, so several tests turn on who is freed or unregistered first. The in-memory dataset
 * serves where no database is needed; the last test reads a real query.
 */
#include "platform/db/datasetmodel.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include <QSignalSpy>

using namespace nvx::db;

namespace {

TEST(DataSetModel, ShowsRowsFormattedAndFollowsChanges)
{
    MemDataSet m;
    m.addField("NOME", FieldType::String, 20);
    m.addField("VALOR", FieldType::Currency);
    m.addField("DT", FieldType::Date);
    m.addField("OK", FieldType::Boolean);
    m.createDataSet();
    m.appendRecord({"Ana", 1234.5, QDate(2024, 3, 5), true});

    DataSetModel model(&m);
    // Only two titles are given for four columns; the columns without one show their field name,
    // as "DT" does below.
    model.setColumns({"NOME", "VALOR", "DT", "OK"}, {"Nome", "Valor"});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("DT"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("05/03/24"));
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("Sim"));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    m.appendRecord({"Bia", 2.0, QDate(), false});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);

    model.setEditable(true);
    // Row 1 is the record just appended. The edit goes through the model, and the dataset then
    // gives the new name for its current record.
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("Beatriz")));
    EXPECT_EQ(m["NOME"].asString(), QStringLiteral("Beatriz"));
    m.emptyDataSet();
    EXPECT_EQ(model.rowCount(), 0);
}

// A grid's model and its dataset belong to different owners (a screen and the data
// module, or two members of one screen) and go away in either order.
TEST(DataSetModel, ModelAndDataSetMayBeFreedInEitherOrder)
{
    // Held by pointers so that the test, not the end of the scope, decides which of the two goes
    // first.
    auto ds = std::make_unique<MemDataSet>();
    ds->addField("NOME", FieldType::String, 20);
    ds->createDataSet();
    ds->appendRecord({"Ana"});
    {
        DataSetModel antes(ds.get());
        EXPECT_EQ(antes.rowCount(), 1);
    }
    // The model freed first is told nothing more.
    ds->appendRecord({"Bia"});
    ds->emptyDataSet();

    auto model = std::make_unique<DataSetModel>(ds.get());
    model->setColumns({"NOME"});
    // Attached before the dataset goes, so that the single reset caused by its destruction is
    // counted.
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    ds.reset();
    // The dataset freed first leaves the model empty, and freeing it later is safe.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model->dataSet(), nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
    EXPECT_FALSE(model->canFetchMore(QModelIndex()));
    model.reset();
}

// A view that unregisters another one while both are being told of a change.
TEST(DataSetListener, ChangesDuringANotificationReachOnlyLiveViews)
{
    MemDataSet ds;
    ds.addField("N", FieldType::Integer);
    ds.createDataSet();
    QStringList ouvidos;
    // Declared before the first listener because that one's callback captures it by reference; it
    // gets its registration only further down.
    DataSetListener segundo;
    DataSetListener primeiro = ds.listen([&](DataSetChange, int) {
        ouvidos << QStringLiteral("1");
        segundo.reset();
    });
    segundo = ds.listen([&](DataSetChange, int) { ouvidos << QStringLiteral("2"); });
    EXPECT_TRUE(segundo.active());
    // The first listener is told first and drops the second within the same notice, so the second
    // must be skipped although it was registered when the notice began.
    ds.appendRecord({1});
    EXPECT_FALSE(segundo.active());
    EXPECT_EQ(ouvidos.count(QStringLiteral("2")), 0);
    EXPECT_TRUE(primeiro.active());
}

class DataSetModelQuery : public nvx::testing::DbTest {};

TEST_P(DataSetModelQuery, FetchesMoreRowsAsTheGridAsks)
{
    conn().exec(QStringLiteral("CREATE TABLE N (V INTEGER)"));
    {
        // One transaction around the 2000 inserts spares a commit for each row.
        Transaction tr(conn());
        for (int i = 0; i < 2000; ++i)
            conn().exec(QStringLiteral("INSERT INTO N VALUES (?)"), {i});
        tr.commit();
    }
    Query q(&conn());
    q.setSql(QStringLiteral("select V from N order by V"));
    q.open();
    DataSetModel model(&q);
    // The first page must be a real part of the rows; if all 2000 came at once, the loop below
    // would prove nothing.
    const int firstPage = model.rowCount();
    EXPECT_GT(firstPage, 0);
    EXPECT_LT(firstPage, 2000);
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 2000);
    // The values run from 0 to 1999 in order, so the last row shows its own index, which a page
    // lost or read twice would shift.
    EXPECT_EQ(model.index(1999, 0).data().toString(), QStringLiteral("1999"));
}

NVX_INSTANTIATE_DB_TEST(DataSetModelQuery);

} // namespace
