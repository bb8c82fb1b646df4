#pragma once
#include "platform/db/dataset.h"
#include <QAbstractTableModel>
#include <QStringList>

namespace nvx::db {

// A grid's view of a dataset: one column per field (or the fields chosen), rows
// read on demand straight from the dataset's rows, so a large result never costs a
// query per painted row. Query results are fetched page by page as the grid scrolls.
// A dataset freed before the model leaves it empty.
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    // Fields shown, with their column titles (empty: every field, titled by name).
    void setColumns(const QStringList& fields, const QStringList& titles = {});
    void setEditable(bool editable) { editable_ = editable; }
    // Null once the dataset is gone.
    DataSet* dataSet() const { return ds_; }
    // The dataset field shown in a column.
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void changed(int change, int row);
    void resetColumns();
    void dataSetGone();

    DataSet* ds_;
    DataSetListener listener_;
    int shown_ = 0;
    QStringList fields_;
    QStringList titles_;
    QList<int> map_;
    bool editable_ = false;
};

} // namespace nvx::db
