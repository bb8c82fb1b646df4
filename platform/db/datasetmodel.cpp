/*
 * Presents a DataSet to Qt's item views as a flat table. The dataset reports its changes to
 * `changed`, which turns them into model signals; the views then ask `data`, which reads cells by
 * row number without moving the dataset's cursor. Two members tie the sides together: shown_, the
 * row count the views have been told of, and map_, the dataset field index behind each column.
 * After construction both change only between a begin and an end call, as Qt requires. Editing
 * runs the other way: setData moves the current row, edits and posts.
 */
#include "platform/db/datasetmodel.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"

namespace nvx::db {

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), ds_(dataSet)
{
    // Both lambdas hold `this`, so the registration is a member: it ends with the model, and the
    // dataset cannot call back into a destroyed one.
    listener_ = ds_->listen([this](DataSetChange c, int row) { changed(int(c), row); }, [this] { dataSetGone(); });
    resetColumns();
    shown_ = ds_->rowCount();
}

DataSetModel::~DataSetModel() = default;

// Runs from the `gone` callback, when the dataset may no longer be touched. Clearing map_ and
// shown_ with the pointer is what protects `data` and `flags`: without columns or rows they return
// before reaching ds_.
void DataSetModel::dataSetGone()
{
    beginResetModel();
    ds_ = nullptr;
    map_.clear();
    shown_ = 0;
    endResetModel();
}

void DataSetModel::setColumns(const QStringList& fields, const QStringList& titles)
{
    beginResetModel();
    fields_ = fields;
    titles_ = titles;
    resetColumns();
    shown_ = ds_ ? ds_->rowCount() : 0;
    endResetModel();
}

// Repeated on every reset, since a reopened dataset may hold its fields at other indexes. An
// unknown name keeps its column as -1 instead of being dropped, so later columns still line up
// with titles_.
void DataSetModel::resetColumns()
{
    map_.clear();
    if (!ds_)
        return;
    if (fields_.isEmpty()) {
        for (int i = 0; i < ds_->fieldCount(); ++i)
            map_ << i;
        return;
    }
    for (const QString& f : fields_) {
        const Field* field = ds_->findField(f);
        map_ << (field ? field->index() : -1);
    }
}

int DataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < map_.size() ? map_.at(column) : -1;
}

void DataSetModel::changed(int change, int row)
{
    switch (DataSetChange(change)) {
    case DataSetChange::RowChanged:
        // A notification without a row carries -1 and repaints nothing.
        if (row >= 0 && row < shown_)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    case DataSetChange::RowInserted:
        // An insertion is announced alone only if it explains the whole difference: with 10 rows
        // shown, row 10 and a new count of 11 is an append. If the count is 12, the views would be
        // out of step, so the case falls into the full reset.
        if (row >= 0 && row <= shown_ && ds_->rowCount() == shown_ + 1) {
            beginInsertRows(QModelIndex(), row, row);
            shown_ = ds_->rowCount();
            endInsertRows();
            break;
        }
        [[fallthrough]];
    case DataSetChange::Reset:
    case DataSetChange::RowRemoved:
        beginResetModel();
        resetColumns();
        shown_ = ds_->rowCount();
        endResetModel();
        break;
    case DataSetChange::RowsFetched: {
        const int now = ds_->rowCount();
        // With 256 rows shown and 512 now present, rows 256 to 511 are announced. An empty fetch
        // must be skipped, because beginInsertRows needs a last row not before the first.
        if (now > shown_) {
            beginInsertRows(QModelIndex(), shown_, now - 1);
            shown_ = now;
            endInsertRows();
        }
        break;
    }
    case DataSetChange::StateChanged:
        if (row >= 0 && row < shown_)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    case DataSetChange::Scrolled:
        break;
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(map_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return QVariant();
    const int fi = fieldIndex(index.column());
    if (fi < 0)
        return QVariant();
    const Field& f = ds_->field(fi);
    if (role == Qt::TextAlignmentRole) {
        switch (f.type()) {
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
        case FieldType::Currency:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariant v = ds_->valueAt(index.row(), fi);
    if (role == Qt::EditRole)
        return v;
    // Nulls show as empty text and must be caught before the conversions below, which would
    // otherwise format a missing amount or date as a value. Editors have already received the raw
    // value.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (f.type()) {
    case FieldType::Currency:
        return formatMoney(Field::toDouble(v));
    case FieldType::Date:
        return formatShortDate(Field::toDate(v));
    case FieldType::Boolean:
        return Field::toBool(v) ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return Field::toString(v, f.type());
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < titles_.size() && !titles_.at(section).isEmpty())
        return titles_.at(section);
    const int fi = fieldIndex(section);
    return fi < 0 || !ds_ ? QVariant() : QVariant(ds_->field(fi).displayLabel());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int fi = fieldIndex(index.column());
    // Calculated and lookup fields stay read-only even in an editable grid.
    if (editable_ && fi >= 0 && ds_->field(fi).kind() == Field::Kind::Data)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !editable_)
        return false;
    const int fi = fieldIndex(index.column());
    if (fi < 0 || !ds_)
        return false;
    // Model rows count from 0 and record numbers from 1: row 4 is record 5. Each cell is posted on
    // its own, so a row is written once per edited cell.
    if (ds_->recNo() != index.row() + 1)
        ds_->setRecNo(index.row() + 1);
    ds_->edit();
    ds_->field(fi).setValue(value);
    ds_->post();
    return true;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && ds_ && ds_->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    // shown_ is left alone here: the new rows reach the views through the RowsFetched
    // notification.
    if (!parent.isValid() && ds_)
        ds_->fetchMore(256);
}

} // namespace nvx::db
