#pragma once
#include <initializer_list>
#include "platform/db/dataset.h"

namespace nvx::db {

class Query;

// An in-memory dataset with declared, typed fields (the order buffers, work lists):
//   MemDataSet aux;
//   aux.addField("NBOOK", FieldType::String, 6);
//   aux.addField("QTDE", FieldType::Integer);
//   aux.createDataSet();
// Nothing is stored anywhere: posting only changes the rows held here.
class MemDataSet : public DataSet {
public:
    void addField(const QString& name, FieldType type, int size = 0, bool required = false);
    void clearFields();
    // Opens the dataset empty with the declared fields.
    void createDataSet() { close(); open(); }
    // Removes every row, keeping the dataset open.
    void emptyDataSet();
    // Appends every visible row of `source`, copying the fields of the same name;
    // `cadaLinha`, when given, fills the rest of each new row before it is posted.
    void appendFrom(DataSet& source, const std::function<void(DataSet&)>& cadaLinha = {});
    // Replaces the fields and rows by those of the statement `source` runs, read in one
    // forward pass that keeps no row there (Query::readForward): the statement's
    // columns, then the fields `campos` adds, and every row with the values that
    // opening `source` and copying it with appendFrom would give; `cadaLinha`, when
    // given, fills the rest of each new row. The rows are loaded, not inserted (no
    // insert or post handler runs); the views are told once, at the end, on the first row.
    void loadFrom(Query& source, const std::function<void(MemDataSet&)>& campos,
                  const std::function<void(DataSet&)>& cadaLinha = {});
    // Adds a row of `values`, those of the data fields in field order, as loadFrom adds
    // the rows it reads: each value takes its field's form (text cut to its size,
    // numbers converted), no insert or post handler runs and no view is told; the row
    // takes its place in the ordering and the filter, and the current row stays the
    // one it was (none in a dataset opened empty, until first()). A buffer of hundreds
    // of rows is filled so at a fraction of append, set and post.
    void appendLoaded(QVariantList&& values);
    // appendLoaded for a row whose values the caller has already put in their fields'
    // forms (Field::keepsForm holds for each, an unset value included), so that none is
    // examined again: a reader that converts each column once, knowing its field, fills
    // its buffer so without a second pass over every value of every row.
    void appendInForm(QVariantList&& values);
    // appendInForm for a row of text fields given in order: each text cut to its
    // field's size, an empty one left unset (as a report's lines of formatted texts).
    void appendTexts(std::initializer_list<QString> texts);
    // The row appendTexts would add, for rows made ready on other threads and handed
    // to appendInForm in order: it only reads the fields, so several threads may call
    // it at once while nothing changes the dataset.
    QVariantList textsInForm(std::initializer_list<QString> texts) const;

protected:
    void doOpen() override;

private:
    std::vector<FieldSpec> defs_;
};

} // namespace nvx::db
