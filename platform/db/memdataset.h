#pragma once
#include "platform/db/dataset.h"

namespace nvx::db {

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

protected:
    void doOpen() override;

private:
    std::vector<FieldSpec> defs_;
};

} // namespace nvx::db
