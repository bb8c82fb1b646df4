/*
 * Keeps the rows of an open dataset in memory and gives callers a current row to walk, edit,
 * filter, sort and search, while opening, fetching and storing are left to the do... hooks. rows_
 * holds the records, view_ lists the positions in rows_ that pass the filter, in display order,
 * and cur_ is a position in view_. Edits gather in buffer_ until post() passes them to a hook and
 * then into the row. Reads go through fieldValue(), which calcTarget_ points at a different row
 * while calculated fields or filters are worked out. Registered views hear of changes through
 * notify().
 */
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/filterexpression.h"
#include <algorithm>
#include <utility>

namespace nvx::db {

namespace {

// Cuts a semicolon list into trimmed names and drops blank parts, so "A; ;B " gives "A" and "B".
// An empty text gives an empty list, which resolveIndex() takes as no ordering.
QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// Booleans count as numbers here, so they can be compared with stored 0 and 1.
bool isNumber(const QVariant& v)
{
    return Field::isNumeric(v) || v.typeId() == QMetaType::Bool;
}

// Ordering of two stored values: blanks first, numbers by value, dates by date,
// texts without regard to case.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Blanks are settled first, so the conversions below work on two real values. Two blanks are
    // equal, which keeps the ordering consistent for sorting.
    const bool na = Field::isBlank(a), nb = Field::isBlank(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // Two texts, the usual sort key, compared where they are held; equal texts (rows
    // of one product, one status) are told apart first by the plain comparison, far
    // cheaper than folding every character.
    if (isText(a) && isText(b)) {
        // constData() is an untyped pointer; the cast is valid because isText() has just checked
        // the exact type. It avoids copying both strings.
        const QString& x = *static_cast<const QString*>(a.constData());
        const QString& y = *static_cast<const QString*>(b.constData());
        return x == y ? 0 : QString::compare(x, y, Qt::CaseInsensitive);
    }
    // Two whole numbers or two fractions (keys, quantities) compared as they are held.
    if (a.typeId() == b.typeId()) {
        if (a.typeId() == QMetaType::LongLong) {
            // Whole numbers are not sent through double, which cannot tell all large ones apart:
            // 9007199254740993 would become 9007199254740992 and two different keys would look
            // equal.
            const qint64 x = *static_cast<const qint64*>(a.constData()), y = *static_cast<const qint64*>(b.constData());
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (a.typeId() == QMetaType::Double) {
            const double x = *static_cast<const double*>(a.constData()), y = *static_cast<const double*>(b.constData());
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    // Reached for mixed numeric types, such as a whole 2 against a fraction 2.0, which compare
    // equal, or true against 1.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One date is enough to choose this branch; the other value is then converted to a date-time
    // as well.
    if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDate
        || b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = Field::toDateTime(a), y = Field::toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// Tells whether a stored value answers a search key for locate() and lookup(). A blank and an
// empty text match each other in both directions, whichever side holds which. When neither value
// is text the options play no part and compareValues() decides.
bool keyMatches(const QVariant& stored, const QVariant& wanted, LocateOptions o)
{
    if (Field::isBlank(wanted))
        return Field::isBlank(stored) || (isText(stored) && stored.toString().isEmpty());
    if (Field::isBlank(stored))
        return isText(wanted) && wanted.toString().isEmpty();
    if (isText(wanted) || isText(stored)) {
        const QString s = isText(stored) ? stored.toString() : Field::toString(stored, FieldType::Unknown);
        const QString w = isText(wanted) ? wanted.toString() : Field::toString(wanted, FieldType::Unknown);
        const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // A text key against a stored number is compared by value, not by its written form: "12,5"
        // is read as 12.5 and "7,0" matches a stored 7. A text that is no number matches nothing.
        // With partialKey the written forms are compared instead, since a prefix has no numeric
        // meaning.
        if (isNumber(stored) && !o.partialKey) {
            bool ok = false;
            const double d = QString(w).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            return ok && d == stored.toDouble();
        }
        return o.partialKey ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
    }
    return compareValues(stored, wanted) == 0;
}

// Restores a member pointer when the scope ends, also through exceptions.
template <class T>
struct Restore {
    T& ref;
    T old;
    // The old value is saved before the new one is written. Nested scopes therefore unwind to the
    // value of the scope around them, as when accepts() leads to runCalc() and both redirect
    // calcTarget_.
    Restore(T& r, T v) : ref(r), old(r) { ref = v; }
    ~Restore() { ref = old; }
};

} // namespace

namespace detail {

// The views registered with one dataset. The dataset owns it; the registrations see
// it through weak pointers, so that one outliving the dataset finds it gone.
struct Listeners {
    // One registered view. The id names the entry for its lifetime, since its position in the
    // vector shifts when others are removed; gone may be empty.
    struct Entry {
        int id;
        std::function<void(DataSetChange, int)> changed;
        std::function<void()> gone;
    };
    std::vector<Entry> entries;
    // Ids start at 1 and are not reused, so a DataSetListener can hold 0 to mean no registration.
    int nextId = 1;

    // The pointer points into entries and holds only until an entry is added or removed.
    const Entry* find(int id) const
    {
        for (const Entry& e : entries) {
            if (e.id == id)
                return &e;
        }
        return nullptr;
    }
    // An unknown id removes nothing, so calling this again for an entry already gone does no harm.
    void remove(int id)
    {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }),
                      entries.end());
    }
};

} // namespace detail

// The source is left with id 0 and no registry, so its destructor does not unregister the entry
// that now belongs to this object.
DataSetListener::DataSetListener(DataSetListener&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0))
{
}

DataSetListener& DataSetListener::operator=(DataSetListener&& other) noexcept
{
    // Without this check a self-assignment would unregister the view in reset(). In the normal
    // case reset() must run before the members are overwritten, or the old entry would stay
    // registered with nobody able to remove it.
    if (this != &other) {
        reset();
        listeners_ = std::move(other.listeners_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

DataSetListener::~DataSetListener()
{
    reset();
}

// Ends the registration and may be called repeatedly. If the dataset is already destroyed, lock()
// gives null and there is nothing to remove.
void DataSetListener::reset()
{
    if (const std::shared_ptr<detail::Listeners> l = listeners_.lock())
        l->remove(id_);
    listeners_.reset();
    id_ = 0;
}

bool DataSetListener::active() const
{
    const std::shared_ptr<detail::Listeners> l = listeners_.lock();
    return l && l->find(id_);
}

DataSet::DataSet() : listeners_(std::make_shared<detail::Listeners>()) {}

DataSet::~DataSet()
{
    // The views still registered learn that the dataset is gone; their registrations
    // find nothing to remove from then on, and none once the registry is freed.
    const std::vector<detail::Listeners::Entry> remaining = std::move(listeners_->entries);
    listeners_->entries.clear();
    // The entries were moved to a local list first, so a callback that resets its own listener
    // does not change the list being walked.
    for (const detail::Listeners::Entry& e : remaining) {
        if (e.gone)
            e.gone();
    }
}

// ---------------------------------------------------------------- fields

Field& DataSet::fieldByName(const QString& name) const
{
    // The throwing form of findField(), for callers that cannot go on without the field.
    if (Field* f = findField(name))
        return *f;
    throw DbError(DbError::Kind::FieldNotFound, QStringLiteral("Campo '%1' não encontrado").arg(name));
}

Field* DataSet::findField(const QString& name) const
{
    // Names are kept upper-cased; most callers already write them so.
    if (Field* f = byName_.value(name, nullptr))
        return f;
    return byName_.value(name.toUpper(), nullptr);
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto& f : fields_)
        out << f->name();
    return out;
}

// Renumbers the fields after the list has changed. index_ is the place in fields_, slot_ the place
// in a row's value list; lookups store nothing and get -1. Three data fields, a lookup and a
// calculated field get slots 0, 1, 2, -1 and 3, and slotCount_ becomes 4. If two names differ only
// in case, the later field is the one found by name.
void DataSet::assignSlots()
{
    byName_.clear();
    int slot = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field& f = *fields_[i];
        f.index_ = int(i);
        f.slot_ = f.kind_ == Field::Kind::Lookup ? -1 : slot++;
        byName_.insert(f.name_.toUpper(), &f);
    }
    slotCount_ = slot;
}

Field& DataSet::addCalcField(const QString& name, FieldType type, int size)
{
    // New fields shift the row layout, and rows already held would have too few values for the new
    // slot.
    if (active())
        throw DbError(DbError::Kind::Other, QStringLiteral("Não é possível incluir campos em dados abertos"));
    fields_.push_back(std::unique_ptr<Field>(new Field(this, name, type, size, Field::Kind::Calculated)));
    assignSlots();
    return *fields_.back();
}

Field& DataSet::addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                               DataSet* lookupDataSet, const QString& lookupKeys, const QString& resultField)
{
    if (active())
        throw DbError(DbError::Kind::Other, QStringLiteral("Não é possível incluir campos em dados abertos"));
    auto* f = new Field(this, name, type, size, Field::Kind::Lookup);
    // The two name lists are paired by position: the first key field of this dataset is matched
    // with the first lookup key of the other, and so on.
    f->lookup_.keyFields = splitNames(keyFields);
    f->lookup_.dataSet = lookupDataSet;
    f->lookup_.lookupKeys = splitNames(lookupKeys);
    f->lookup_.resultField = resultField;
    fields_.push_back(std::unique_ptr<Field>(f));
    assignSlots();
    return *fields_.back();
}

// Sets the fields delivered by the source. Data fields always take the first dataCount_ places,
// before calculated and lookup fields; checkRequired(), appendRecord() and the comparisons of
// dataCount_ with slotCount_ rely on that.
void DataSet::setDataFields(const std::vector<FieldSpec>& specs)
{
    bool same = int(specs.size()) == dataCount_;
    for (int i = 0; same && i < dataCount_; ++i)
        same = fields_[size_t(i)]->name_.compare(specs[size_t(i)].name, Qt::CaseInsensitive) == 0;
    // With the same names in the same order the Field objects are kept and just updated, so
    // references held by callers stay valid when the dataset is opened again. Otherwise the data
    // fields are destroyed and built anew, while calculated and lookup fields survive the change.
    if (same) {
        for (int i = 0; i < dataCount_; ++i) {
            Field& f = *fields_[size_t(i)];
            f.type_ = specs[size_t(i)].type;
            f.size_ = specs[size_t(i)].size;
            f.required_ = specs[size_t(i)].required;
        }
        return;
    }
    std::vector<std::unique_ptr<Field>> kept;
    for (auto& f : fields_)
        if (f->kind_ != Field::Kind::Data)
            kept.push_back(std::move(f));
    fields_.clear();
    for (const FieldSpec& s : specs) {
        auto* f = new Field(this, s.name, s.type, s.size, Field::Kind::Data);
        f->required_ = s.required;
        fields_.push_back(std::unique_ptr<Field>(f));
    }
    dataCount_ = int(specs.size());
    for (auto& f : kept)
        fields_.push_back(std::move(f));
    assignSlots();
}

// ---------------------------------------------------------------- life cycle

void DataSet::open()
{
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    clearRows();
    // Set before doOpen(), so a source that delivers everything at once need not touch it.
    fetchedAll_ = true;
    try {
        doOpen();
        // The state must change before the view is built, because fetchAll() and ensureRow() do
        // nothing on an inactive dataset. Rows added during doOpen() are in rows_ but not yet in
        // view_; rebuildView() brings them in.
        state_ = DataSetState::Browse;
        resolveIndex();
        if (filtered_)
            resolveFilter();
        rebuildView();
        ensureRow(0);
    } catch (...) {
        // A failed hook, an unknown index or filter field, or a failed fetch ends here: the
        // dataset is closed again without rows and the caller gets the original exception.
        state_ = DataSetState::Inactive;
        doClose();
        clearRows();
        throw;
    }
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    notify(DataSetChange::Reset);
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

void DataSet::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    // Closing discards a pending edit, unlike moving to another row, which posts it when something
    // was modified.
    if (editing())
        cancel();
    doClose();
    clearRows();
    state_ = DataSetState::Inactive;
    notify(DataSetChange::Reset);
    if (afterClose)
        afterClose(*this);
}

void DataSet::refresh()
{
    const int rn = recNo();
    close();
    open();
    // open() already leaves the first row current. The position is restored by number, not by key,
    // so a different record may be found there if rows came or went; setRecNo() limits a number
    // that is now too high.
    if (rn > 1)
        setRecNo(rn);
}

void DataSet::clearRows()
{
    rows_.clear();
    view_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
}

// Takes over one row from the source; values needs one entry per slot, blank ones for calculated
// fields included. While the dataset is still opening only rows_ grows. Adding at the end of view_
// is enough, because rebuildView() fetches all rows before it sorts.
void DataSet::addFetched(QVariantList&& values)
{
    rows_.push_back(Record{std::move(values), false, false});
    if (state_ != DataSetState::Inactive && accepts(int(rows_.size()) - 1))
        view_.push_back(int(rows_.size()) - 1);
}

// Adds a row straight to memory, without doInsert(), the post events or a notification. fill, if
// given, sees the row as if it were being inserted, so ordinary field writes land in buffer_. If
// fill throws, the row is dropped and the dataset is back in Browse.
void DataSet::addLoaded(QVariantList&& values, const Handler& fill)
{
    if (state_ != DataSetState::Browse)
        throw DbError(DbError::Kind::NotEditing, QStringLiteral("Operação não permitida com os dados fechados"));
    if (fill) {
        buffer_ = std::move(values);
        state_ = DataSetState::Insert;
        modified_ = false;
        try {
            fill(*this);
        } catch (...) {
            buffer_ = QVariantList();
            state_ = DataSetState::Browse;
            modified_ = false;
            throw;
        }
        values = std::move(buffer_);
        buffer_ = QVariantList();
        state_ = DataSetState::Browse;
        modified_ = false;
    }
    rows_.push_back(Record{std::move(values), false, false});
    const int s = int(rows_.size()) - 1;
    if (accepts(s)) {
        // The new row goes last without an ordering, otherwise behind rows with equal keys. If it
        // lands at 2 while cur_ is 4, cur_ becomes 5 and still points at the same record.
        const int pos = indexSlots_.empty() ? int(view_.size()) : sortedPosition(s, 0);
        view_.insert(view_.begin() + pos, s);
        // The current row stays the one it was.
        if (pos <= cur_)
            ++cur_;
    }
}

void DataSet::fetchMore(int rows)
{
    if (fetchedAll_ || !active())
        return;
    const int before = int(view_.size());
    doFetch(std::max(rows, 1));
    // Views are told just when the visible rows grew, and get the position of the first new one. A
    // batch rejected in full by the filter goes unannounced.
    if (int(view_.size()) > before)
        notify(DataSetChange::RowsFetched, before);
}

void DataSet::fetchAll()
{
    while (!fetchedAll_ && active())
        fetchMore(4096);
}

// Fetches until the view has the given row or the source is exhausted. It loops because a filter
// may reject a whole batch; a negative row fetches nothing.
void DataSet::ensureRow(int viewRow)
{
    while (viewRow >= int(view_.size()) && !fetchedAll_ && active())
        fetchMore(256);
}

// ---------------------------------------------------------------- navigation

void DataSet::first()
{
    if (!active())
        return;
    // Leaving a row settles its edit first: changed values are posted, an untouched edit is
    // cancelled. If post() throws, the cursor has not moved. The other navigation methods do the
    // same.
    if (editing())
        modified_ ? post() : cancel();
    cur_ = isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    scrolled();
}

void DataSet::next()
{
    if (!active())
        return;
    if (editing())
        modified_ ? post() : cancel();
    ensureRow(cur_ + 1);
    if (cur_ + 1 < int(view_.size())) {
        ++cur_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        // At the last row the cursor stays where it is and only eof_ is raised, so a loop testing
        // eof_ ends after visiting the last record. No scroll is announced.
        eof_ = true;
    }
}

void DataSet::prior()
{
    if (!active())
        return;
    if (editing())
        modified_ ? post() : cancel();
    if (cur_ > 0) {
        --cur_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void DataSet::last()
{
    if (!active())
        return;
    if (editing())
        modified_ ? post() : cancel();
    // The last row is known only once the source is exhausted, so this can be costly on a large
    // result.
    fetchAll();
    cur_ = int(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
    scrolled();
}

void DataSet::moveBy(int n)
{
    // The flags stop the loop at either end. From row 3 of 4, moveBy(5) goes to row 4, the next
    // step sets eof_, and the remaining three steps are dropped.
    for (; n > 0 && !eof_; --n)
        next();
    for (; n < 0 && !bof_; ++n)
        prior();
}

bool DataSet::isEmpty()
{
    if (!active())
        return true;
    // One visible row is enough for the answer; with a strict filter this may still fetch many
    // batches to find it.
    ensureRow(0);
    return view_.empty();
}

int DataSet::recordCount()
{
    if (!active())
        return 0;
    // Counts the visible rows, which requires fetching them all.
    fetchAll();
    return int(view_.size());
}

void DataSet::setRecNo(int n)
{
    if (!active())
        return;
    if (editing())
        modified_ ? post() : cancel();
    ensureRow(n - 1);
    if (view_.empty())
        return;
    // n counts from 1 and is limited to the rows there are: with 10 rows, 0 gives the first and 50
    // the last.
    cur_ = std::clamp(n - 1, 0, int(view_.size()) - 1);
    bof_ = eof_ = false;
    scrolled();
}

void DataSet::scrolled()
{
    // Calculated values are made ready before the event and the views read the new row.
    if (cur_ >= 0 && cur_ < int(view_.size()))
        ensureCalc(rows_[size_t(view_[size_t(cur_)])]);
    if (afterScroll)
        afterScroll(*this);
    notify(DataSetChange::Scrolled, cur_);
}

// ---------------------------------------------------------------- editing

void DataSet::edit()
{
    if (!active())
        throw DbError(DbError::Kind::NotEditing, QStringLiteral("Operação não permitida com os dados fechados"));
    if (editing())
        return;
    // Editing without rows turns into an insertion, so the code below can count on a valid cur_.
    if (isEmpty()) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    Record& r = rows_[size_t(view_[size_t(cur_)])];
    // Must come before the copy, so that the buffer starts with the row's calculated values too.
    ensureCalc(r);
    buffer_ = r.values;
    state_ = DataSetState::Edit;
    modified_ = false;
    notify(DataSetChange::StateChanged, cur_);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::insert()
{
    if (!active())
        throw DbError(DbError::Kind::NotEditing, QStringLiteral("Operação não permitida com os dados fechados"));
    if (editing())
        modified_ ? post() : cancel();
    if (beforeInsert)
        beforeInsert(*this);
    buffer_ = QVariantList(slotCount_);
    state_ = DataSetState::Insert;
    modified_ = false;
    appending_ = false;
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        // A failing handler takes the dataset back to Browse. The views were not yet told of the
        // insertion, so they need no notice here.
        buffer_.clear();
        state_ = DataSetState::Browse;
        throw;
    }
    // Defaults written by onNewRecord do not count as changes: moving away from a new record that
    // was not touched further cancels it instead of posting it.
    modified_ = false;
    notify(DataSetChange::StateChanged, cur_);
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::append()
{
    insert();
    // Has to follow insert(), which clears the flag. post() reads it to place the row last when
    // there is no ordering.
    appending_ = true;
}

void DataSet::checkRequired() const
{
    for (int i = 0; i < dataCount_; ++i) {
        const Field& f = *fields_[size_t(i)];
        if (f.required_ && Field::isBlank(buffer_.at(f.slot_)))
            throw DbError::requiredField(f.name_);
    }
}

void DataSet::post()
{
    if (!editing())
        return;
    if (beforePost)
        beforePost(*this);
    // Checked after beforePost, which may still fill in missing values.
    checkRequired();
    if (state_ == DataSetState::Insert) {
        // The hook works on a copy. If it throws, buffer_ and the Insert state are untouched and
        // the caller can correct the values and post again, or cancel.
        QVariantList values = buffer_;
        doInsert(values);
        rows_.push_back(Record{std::move(values), false, false});
        const int s = int(rows_.size()) - 1;
        state_ = DataSetState::Browse;
        // Let go rather than clear: the row shares the buffer's values, and clearing a
        // shared list allocates a new one for every row posted.
        buffer_ = QVariantList();
        modified_ = false;
        if (accepts(s)) {
            int pos;
            // An ordering decides the place if there is one. Otherwise an appended row goes last
            // and an inserted one in front of the current row: with cur_ at 3 it becomes row 3 and
            // the old one moves to 4.
            if (!indexSlots_.empty())
                pos = sortedPosition(s, 0);
            else if (appending_ || cur_ < 0)
                pos = int(view_.size());
            else
                pos = cur_;
            view_.insert(view_.begin() + pos, s);
            cur_ = pos;
            bof_ = eof_ = false;
            notify(DataSetChange::RowInserted, pos);
        } else {
            notify(DataSetChange::Reset);
        }
    } else {
        const int s = view_[size_t(cur_)];
        Record& r = rows_[size_t(s)];
        QVariantList values = buffer_;
        // The hook gets the old values next to the new ones. The row is changed only after it
        // returns, so a failure leaves the record as it was and the edit open.
        doUpdate(r.values, values);
        r.values = std::move(values);
        // The calculated values belong to the old data; clearing the flag makes ensureCalc() work
        // them out again when next needed.
        r.calculated = false;
        state_ = DataSetState::Browse;
        buffer_ = QVariantList();
        modified_ = false;
        const bool visible = accepts(s);
        // A row still in order between its neighbours keeps its place: a loop that
        // edits rows of equal keys one after the other must not see them move ahead
        // of the rows it has yet to visit.
        const bool emOrdem = visible && !indexSlots_.empty()
                             && (cur_ == 0 || !lessThan(s, view_[size_t(cur_ - 1)]))
                             && (cur_ + 1 >= int(view_.size()) || !lessThan(view_[size_t(cur_ + 1)], s));
        if (emOrdem) {
            notify(DataSetChange::RowChanged, cur_);
        } else if (!visible || !indexSlots_.empty()) {
            // The row has to leave the view before its new place is searched, since the search
            // needs the remaining rows to be in order.
            view_.erase(view_.begin() + cur_);
            if (visible) {
                const int pos = sortedPosition(s, 0);
                view_.insert(view_.begin() + pos, s);
                // The cursor follows a moved row. If the row no longer passes the filter, cur_
                // keeps its number and so points at the row that followed, or at the new last one;
                // an emptied view gives -1.
                cur_ = pos;
            } else if (cur_ >= int(view_.size())) {
                cur_ = int(view_.size()) - 1;
            }
            eof_ = view_.empty();
            notify(DataSetChange::Reset);
        } else {
            notify(DataSetChange::RowChanged, cur_);
        }
    }
    if (afterPost)
        afterPost(*this);
}

void DataSet::cancel()
{
    if (!editing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    buffer_.clear();
    state_ = DataSetState::Browse;
    modified_ = false;
    notify(DataSetChange::StateChanged, cur_);
    if (afterCancel)
        afterCancel(*this);
}

void DataSet::remove()
{
    if (!active())
        throw DbError(DbError::Kind::NotEditing, QStringLiteral("Operação não permitida com os dados fechados"));
    // A new record is not stored yet, so removing it just means cancelling the insertion.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        cancel();
    if (isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("Operação não permitida: não há registros"));
    if (beforeDelete)
        beforeDelete(*this);
    const int s = view_[size_t(cur_)];
    // The hook runs first: if it throws, the row is still there and visible.
    doDelete(rows_[size_t(s)].values);
    // The record stays in rows_ as an empty, marked entry. Erasing it would shift the positions of
    // later records, which view_ refers to.
    rows_[size_t(s)].deleted = true;
    rows_[size_t(s)].values.clear();
    view_.erase(view_.begin() + cur_);
    const int removed = cur_;
    // The cursor now points at the following row, which may not have been fetched yet. Without
    // this, removing the last row fetched so far would wrongly move the cursor back.
    ensureRow(cur_);
    if (cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    eof_ = view_.empty();
    bof_ = cur_ <= 0;
    notify(DataSetChange::RowRemoved, removed);
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

// Values are taken in the order of the data fields. Surplus values are ignored, and fields without
// one keep what onNewRecord gave them.
void DataSet::appendRecord(const QVariantList& values)
{
    append();
    for (int i = 0; i < values.size() && i < dataCount_; ++i)
        fields_[size_t(i)]->setValue(values.at(i));
    post();
}

// ---------------------------------------------------------------- values

void DataSet::runCalc(QVariantList& values)
{
    bool hasCalc = false;
    for (const auto& f : fields_)
        if (f->kind_ == Field::Kind::Calculated) {
            values[f->slot_] = QVariant();
            hasCalc = true;
        }
    if (!hasCalc || !onCalcFields)
        return;
    Restore<const QVariantList*> target(calcTarget_, &values);
    Restore<bool> calc(inCalc_, true);
    onCalcFields(*this);
}

void DataSet::ensureCalc(Record& r)
{
    if (r.calculated || r.deleted)
        return;
    // Marked before the handler runs, so that a handler leading back to the same row finds it done
    // instead of starting over without end.
    r.calculated = true;
    // Only calculated fields have slots beyond the data fields, so equal counts mean there is
    // nothing to work out.
    if (dataCount_ < slotCount_)
        runCalc(r.values);
}

// Finds the value in a fixed order of sources: lookups are worked out, then a redirected row is
// read, then the edit buffer, then the current row. The redirection must come before the buffer,
// or a filter tested during an edit would read the edited record instead of the one being tested.
QVariant DataSet::fieldValue(const Field& f)
{
    if (f.kind_ == Field::Kind::Lookup)
        return lookupValue(f);
    if (calcTarget_)
        return f.slot_ < calcTarget_->size() ? calcTarget_->at(f.slot_) : QVariant();
    if (editing()) {
        // Worked out on each read, so the result follows the values typed so far. Reads made by
        // the handler itself do not come here, as calcTarget_ is set by then.
        if (f.kind_ == Field::Kind::Calculated)
            runCalc(buffer_);
        return buffer_.at(f.slot_);
    }
    if (cur_ < 0 || cur_ >= int(view_.size()))
        return QVariant();
    Record& r = rows_[size_t(view_[size_t(cur_)])];
    if (f.kind_ == Field::Kind::Calculated)
        ensureCalc(r);
    return r.values.at(f.slot_);
}

void DataSet::setFieldValue(Field& f, const QVariant& v)
{
    // Calculated fields can be written only from within the handler; the value goes straight into
    // the list being calculated and does not count as a change by the user.
    if (inCalc_ && f.kind_ == Field::Kind::Calculated) {
        auto* target = const_cast<QVariantList*>(calcTarget_);
        (*target)[f.slot_] = Field::coerce(v, f.type_, f.size_);
        return;
    }
    if (f.kind_ != Field::Kind::Data)
        throw DbError(DbError::Kind::Other, QStringLiteral("O campo '%1' não pode ser alterado").arg(f.name_));
    if (!editing())
        throw DbError(DbError::Kind::NotEditing, QStringLiteral("Os dados não estão em alteração ou inclusão"));
    // Most values already have the field's form and are kept as they are.
    buffer_[f.slot_] = Field::keepsForm(v, f.type_, f.size_) ? v : Field::coerce(v, f.type_, f.size_);
    modified_ = true;
}

QVariant DataSet::lookupValue(const Field& f)
{
    const Field::Lookup& l = f.lookup_;
    if (!l.dataSet || !l.dataSet->active())
        return QVariant();
    QVariantList keys;
    // The keys are read through fieldValue(), so a lookup follows the row being calculated or
    // filtered, or the pending edit, just as other fields do.
    for (const QString& k : l.keyFields)
        keys << fieldValue(fieldByName(k));
    return l.dataSet->lookup(l.lookupKeys.join(QLatin1Char(';')), keys, l.resultField);
}

// Reads a field of any visible row without moving the cursor, fetching up to it if needed. A row
// or field out of range gives a null value.
QVariant DataSet::valueAt(int row, int fieldIndex)
{
    ensureRow(row);
    if (row < 0 || row >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    Field& f = *fields_[size_t(fieldIndex)];
    if (row == cur_ && editing())
        return fieldValue(f);
    Record& r = rows_[size_t(view_[size_t(row)])];
    if (f.kind_ == Field::Kind::Data)
        return r.values.at(f.slot_);
    // Calculated and lookup fields are read with calcTarget_ set to this row, since fieldValue()
    // would otherwise answer for the current one. Data fields have been returned already, without
    // that cost.
    ensureCalc(r);
    Restore<const QVariantList*> target(calcTarget_, &r.values);
    return fieldValue(f);
}

// ---------------------------------------------------------------- search

std::vector<int> DataSet::keySlots(const QStringList& names) const
{
    std::vector<int> out;
    for (const QString& n : names)
        out.push_back(fieldByName(n).index());
    return out;
}

// Searches the view from the top and makes the first match current. Without a match the cursor
// stays, though a pending edit has been settled and all rows fetched by then. A key without a
// value in the list is compared with null.
bool DataSet::locate(const QString& keyFields, const QVariantList& values, LocateOptions options)
{
    if (!active())
        return false;
    if (editing())
        modified_ ? post() : cancel();
    const std::vector<int> keys = keySlots(splitNames(keyFields));
    for (int row = 0;; ++row) {
        ensureRow(row);
        if (row >= int(view_.size()))
            return false;
        bool all = true;
        for (size_t k = 0; all && k < keys.size(); ++k)
            all = keyMatches(valueAt(row, keys[k]), k < size_t(values.size()) ? values.at(int(k)) : QVariant(), options);
        if (all) {
            cur_ = row;
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
}

// Searches like locate(), with exact and case-sensitive keys, but leaves cursor and pending edit
// alone. It goes row by row from the top, so a lookup field costs such a search each time it is
// read.
QVariant DataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultField)
{
    if (!active())
        return QVariant();
    const std::vector<int> keys = keySlots(splitNames(keyFields));
    const int result = fieldByName(resultField).index();
    for (int row = 0;; ++row) {
        ensureRow(row);
        if (row >= int(view_.size()))
            return QVariant();
        bool all = true;
        for (size_t k = 0; all && k < keys.size(); ++k)
            all = keyMatches(valueAt(row, keys[k]), k < size_t(values.size()) ? values.at(int(k)) : QVariant(), {});
        if (all)
            return valueAt(row, result);
    }
}

// ---------------------------------------------------------------- filter and order

void DataSet::setFilter(const QString& text)
{
    std::unique_ptr<FilterExpression> expr;
    if (!text.trimmed().isEmpty())
        expr = FilterExpression::parse(text);
    // Parsing and name lookup work on local variables. If either throws, the previous filter is
    // still complete and in force.
    std::vector<int> slots;
    if (expr && active() && filtered_)
        for (const QString& n : expr->fieldNames())
            slots.push_back(fieldByName(n).index());
    filterText_ = text;
    filterExpr_ = std::move(expr);
    filterSlots_ = std::move(slots);
    if (active() && filtered_) {
        if (editing())
            modified_ ? post() : cancel();
        rebuildView();
        first();
        notify(DataSetChange::Reset);
    }
}

void DataSet::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    if (active() && editing())
        modified_ ? post() : cancel();
    // The filter's fields are looked up when it starts to act: a filter defined on a
    // dataset whose current statement lacks them only fails when switched on.
    if (on && active())
        resolveFilter();
    filtered_ = on;
    if (active()) {
        rebuildView();
        first();
        notify(DataSetChange::Reset);
    }
}

// The entries line up with the expression's fieldNames(): the evaluator asks for name number i and
// accepts() finds its field through filterSlots_[i]. These are places in fields_, so a lookup
// field can be filtered on too.
void DataSet::resolveFilter()
{
    filterSlots_.clear();
    if (filterExpr_)
        for (const QString& n : filterExpr_->fieldNames())
            filterSlots_.push_back(fieldByName(n).index());
}

void DataSet::setFilterCaseInsensitive(bool on)
{
    filterCaseInsensitive_ = on;
    if (active() && filtered_) {
        rebuildView();
        first();
        notify(DataSetChange::Reset);
    }
}

void DataSet::setFilterRecord(std::function<bool(DataSet&)> accept)
{
    filterRecord_ = std::move(accept);
    if (active() && filtered_) {
        rebuildView();
        first();
        notify(DataSetChange::Reset);
    }
}

bool DataSet::accepts(int s)
{
    Record& r = rows_[size_t(s)];
    if (r.deleted)
        return false;
    if (!filtered_ || (!filterExpr_ && !filterRecord_))
        return true;
    // The filter may use calculated fields, so they have to be ready before the row is tested.
    if (dataCount_ < slotCount_)
        ensureCalc(r);
    // Lookups and the filterRecord_ handler read fields through the dataset; this makes them see
    // the row under test, whichever row is current.
    Restore<const QVariantList*> target(calcTarget_, &r.values);
    if (filterExpr_) {
        const bool ok = filterExpr_->evaluate(
            [&](int i) {
                const Field& f = *fields_[size_t(filterSlots_[size_t(i)])];
                return f.kind_ == Field::Kind::Lookup ? lookupValue(f) : r.values.at(f.slot_);
            },
            filterCaseInsensitive_);
        if (!ok)
            return false;
    }
    // Both filters must agree, and the handler is asked only about rows the expression let
    // through.
    return !filterRecord_ || filterRecord_(*this);
}

void DataSet::setIndexFieldNames(const QString& names)
{
    // The text is kept even while closed; open() resolves it then. An empty text goes back to the
    // order in which the rows were stored.
    indexText_ = names;
    if (!active())
        return;
    if (editing())
        modified_ ? post() : cancel();
    resolveIndex();
    rebuildView();
    first();
    notify(DataSetChange::Reset);
}

void DataSet::resolveIndex()
{
    indexSlots_.clear();
    for (const QString& n : splitNames(indexText_)) {
        const Field& f = fieldByName(n);
        // Sorting compares stored values, and a lookup has no slot to compare.
        if (f.kind_ == Field::Kind::Lookup)
            throw DbError(DbError::Kind::Other, QStringLiteral("O campo '%1' não pode ser usado na ordenação").arg(n));
        indexSlots_.push_back(f.slot_);
    }
}

// Compares the key fields in turn and lets the first difference decide. Equal rows give false both
// ways, which the sorting algorithms require.
bool DataSet::lessThan(int a, int b) const
{
    const QVariantList& x = rows_[size_t(a)].values;
    const QVariantList& y = rows_[size_t(b)].values;
    for (int slot : indexSlots_) {
        const int c = compareValues(x.at(slot), y.at(slot));
        if (c != 0)
            return c < 0;
    }
    return false;
}

// Gives the place behind rows with equal keys: for keys 1, 2, 2, 5 a new 2 goes to position 3.
// view_ must already be in order, without s in it.
int DataSet::sortedPosition(int s, int) const
{
    auto it = std::upper_bound(view_.begin(), view_.end(), s, [this](int a, int b) { return lessThan(a, b); });
    return int(it - view_.begin());
}

void DataSet::rebuildView()
{
    // Sorting needs the complete set of rows. The fetch comes before view_ is cleared, because
    // arriving rows are added to view_ as well and would otherwise appear twice.
    if (!indexSlots_.empty())
        fetchAll();
    view_.clear();
    view_.reserve(rows_.size());
    for (int s = 0; s < int(rows_.size()); ++s) {
        // An ordering may use calculated fields, and lessThan() reads the values as they are, so
        // they are worked out before the sort.
        if (!indexSlots_.empty() && dataCount_ < slotCount_)
            ensureCalc(rows_[size_t(s)]);
        if (accepts(s))
            view_.push_back(s);
    }
    // The stable sort keeps rows with equal keys in stored order, in line with sortedPosition(),
    // which puts newcomers behind their equals.
    if (!indexSlots_.empty())
        std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) { return lessThan(a, b); });
    // The cursor keeps its number, not its record: 7 becomes 2 when three rows remain, and -1
    // becomes 0 once there are rows. bof_ and eof_ are left to the caller.
    cur_ = view_.empty() ? -1 : std::min(std::max(cur_, 0), int(view_.size()) - 1);
}

// ---------------------------------------------------------------- views

DataSetListener DataSet::listen(std::function<void(DataSetChange, int)> changed, std::function<void()> gone)
{
    const int id = listeners_->nextId++;
    listeners_->entries.push_back({id, std::move(changed), std::move(gone)});
    return DataSetListener(listeners_, id);
}

// Calls are counted: after two disables the first enable stays silent and the second sends a
// single Reset for all that was held back. A surplus call does nothing.
void DataSet::enableControls()
{
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0)
        notify(DataSetChange::Reset);
}

void DataSet::notify(DataSetChange change, int row)
{
    if (controlsDisabled_ > 0)
        return;
    // A view may unregister itself or another one while it is told: each is looked up
    // again before it is called.
    std::vector<int> ids;
    // A view registered during the round is not in this list and hears only of later changes.
    ids.reserve(listeners_->entries.size());
    for (const detail::Listeners::Entry& e : listeners_->entries)
        ids.push_back(e.id);
    for (const int id : ids) {
        const detail::Listeners::Entry* e = listeners_->find(id);
        if (!e)
            continue;
        // A copy, because the callback may unregister itself or add a view; either can destroy or
        // move the stored function while it is still running.
        const std::function<void(DataSetChange, int)> changed = e->changed;
        changed(change, row);
    }
}

} // namespace nvx::db
