#pragma once
#include "platform/db/field.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace nvx::db {

class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What a dataset tells the grids and other views that watch it.
enum class DataSetChange { Reset, RowChanged, RowInserted, RowRemoved, RowsFetched, Scrolled, StateChanged };

class DataSet;

namespace detail {
struct Listeners;
}

// A view's registration with a dataset, made by DataSet::listen: the view is told of
// every change for as long as the registration lives. Destroying or resetting it
// unregisters the view; once the dataset is gone it does nothing, so a view and its
// dataset may be freed in either order.
class DataSetListener {
public:
    DataSetListener() = default;
    DataSetListener(DataSetListener&& other) noexcept;
    DataSetListener& operator=(DataSetListener&& other) noexcept;
    DataSetListener(const DataSetListener&) = delete;
    DataSetListener& operator=(const DataSetListener&) = delete;
    ~DataSetListener();

    void reset();
    // The dataset still exists and this registration is in it.
    bool active() const;

private:
    friend class DataSet;
    DataSetListener(std::weak_ptr<detail::Listeners> listeners, int id) : listeners_(std::move(listeners)), id_(id) {}

    std::weak_ptr<detail::Listeners> listeners_;
    int id_ = 0;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Rows with named, typed fields, a current row and the edit cycle of the original
// program's datasets: open, move, edit/insert/append, post or cancel, delete.
// Filters ("ST<>'E'") and the ordering of IndexFieldNames act on the rows held
// here, never on SQL. Subclasses supply the rows (a query, a table, memory) and
// write posted changes back.
class DataSet {
public:
    using Handler = std::function<void(DataSet&)>;

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // Fields.
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int i) const { return *fields_.at(size_t(i)); }
    Field& fieldByName(const QString& name) const; // throws DbError when missing
    Field* findField(const QString& name) const;
    Field& operator[](const QString& name) const { return fieldByName(name); }
    QStringList fieldNames() const;
    // Fields filled by onCalcFields, and fields that show a column of another
    // dataset: keyFields and lookupKeys are ";"-separated lists.
    Field& addCalcField(const QString& name, FieldType type, int size = 0);
    Field& addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                          DataSet* lookupDataSet, const QString& lookupKeys, const QString& resultField);

    // Life cycle.
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    // Closes and opens again, back on the row of the same record number.
    void refresh();

    // Navigation over the visible rows (after filter and ordering).
    void first();
    void next();
    void prior();
    void last();
    void moveBy(int n);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    int recordCount();      // visible rows; fetches all of a query's rows
    int recNo() const { return cur_ + 1; }   // 1-based, 0 when empty
    void setRecNo(int n);

    // Editing. edit() on an empty dataset inserts, as the original did.
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();          // deletes the current row
    bool modified() const { return modified_; }
    // Sets several fields of a new row and posts it.
    void appendRecord(const QVariantList& values);

    // Search without SQL. Keys are ";"-separated field names.
    bool locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& keyField, const QVariant& value, LocateOptions options = {})
    {
        return locate(keyField, QVariantList{value}, options);
    }
    // The value of resultField in the first row whose keys match, without moving.
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultField);

    // Filter text as the original wrote it; it acts only while filtered() is on.
    void setFilter(const QString& text);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void setFilterCaseInsensitive(bool on);
    // A record-by-record filter in code, applied with the text filter.
    void setFilterRecord(std::function<bool(DataSet&)> accept);
    // Ordering by ";"-separated fields; empty keeps the order rows came in.
    void setIndexFieldNames(const QString& names);
    QString indexFieldNames() const { return indexText_; }

    // Events.
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, onNewRecord;
    Handler beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete, afterScroll, onCalcFields;

    // Views (grids) read visible rows directly without moving the cursor.
    int rowCount() const { return int(view_.size()); }
    QVariant valueAt(int row, int fieldIndex);
    bool canFetchMore() const { return active() && !fetchedAll_; }
    void fetchMore(int rows = 256);
    // Registers a view: `changed` runs on every change, `gone` once when the dataset is
    // destroyed first (the view must not touch it from then on).
    [[nodiscard]] DataSetListener listen(std::function<void(DataSetChange, int row)> changed,
                                         std::function<void()> gone = {});
    // While controls are disabled, scrolling tells no view; enableControls resets them.
    void disableControls() { ++controlsDisabled_; }
    void enableControls();

    // Used by Field.
    QVariant fieldValue(const Field& f);
    void setFieldValue(Field& f, const QVariant& v);

protected:
    struct Record {
        QVariantList values;
        bool deleted = false;
        bool calculated = false;
    };
    struct FieldSpec {
        QString name;
        FieldType type;
        int size;
        bool required;
    };

    // Called by open(): define the data fields (setDataFields) and load or start fetching rows.
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Appends up to `max` more rows with addFetched(); answers how many.
    virtual int doFetch(int max) { return 0; }
    // Write a posted row back; may fill values the store generates (keys).
    virtual void doInsert(QVariantList& values) {}
    virtual void doUpdate(const QVariantList& before, QVariantList& after) {}
    virtual void doDelete(const QVariantList& values) {}

    // Defines the data fields; keeps the existing Field objects when the names are the same.
    void setDataFields(const std::vector<FieldSpec>& specs);
    void addFetched(QVariantList&& values);
    // Adds a row of `values` (one a slot) as rows read from elsewhere are added, after
    // `fill`, when given, set fields of it as in an insert: the dataset is in Insert
    // state over those very values meanwhile, so that nothing is copied. No insert or
    // post handler runs, nothing is written and no view is told; the row takes its
    // place in the ordering and the filter, and the current row stays the one it was.
    void addLoaded(QVariantList&& values, const Handler& fill);
    void setFetchedAll(bool all) { fetchedAll_ = all; }
    void clearRows();
    int dataFieldCount() const { return dataCount_; }
    int slotCount() const { return slotCount_; }
    void notify(DataSetChange change, int row = -1);

private:
    void fetchAll();
    void ensureRow(int viewRow);
    void rebuildView();
    bool accepts(int storageRow);
    bool lessThan(int a, int b) const;
    int sortedPosition(int storageRow, int hint) const;
    void scrolled();
    void ensureCalc(Record& r);
    void runCalc(QVariantList& values);
    void resolveIndex();
    void resolveFilter();
    void checkRequired() const;
    void assignSlots();
    QVariant lookupValue(const Field& f);
    std::vector<int> keySlots(const QStringList& names) const;

    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, Field*> byName_;
    int dataCount_ = 0;
    int slotCount_ = 0;

    std::vector<Record> rows_;
    std::vector<int> view_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool fetchedAll_ = true;

    DataSetState state_ = DataSetState::Inactive;
    QVariantList buffer_;
    bool modified_ = false;
    bool appending_ = false;
    const QVariantList* calcTarget_ = nullptr;
    bool inCalc_ = false;

    QString filterText_;
    std::unique_ptr<FilterExpression> filterExpr_;
    std::vector<int> filterSlots_;
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;
    std::function<bool(DataSet&)> filterRecord_;
    QString indexText_;
    std::vector<int> indexSlots_;

    std::shared_ptr<detail::Listeners> listeners_;
    int controlsDisabled_ = 0;
};

} // namespace nvx::db
