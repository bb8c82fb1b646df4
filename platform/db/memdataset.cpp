#include "platform/db/memdataset.h"
#include "platform/db/dberror.h"

namespace nvx::db {

void MemDataSet::addField(const QString& name, FieldType type, int size, bool required)
{
    if (active())
        throw DbError(DbError::Kind::Other, QStringLiteral("Não é possível incluir campos em dados abertos"));
    defs_.push_back(FieldSpec{name, type, size, required});
}

void MemDataSet::clearFields()
{
    close();
    defs_.clear();
}

void MemDataSet::doOpen()
{
    setDataFields(defs_);
}

void MemDataSet::emptyDataSet()
{
    if (!active())
        return;
    if (editing())
        cancel();
    clearRows();
    notify(DataSetChange::Reset);
    if (afterScroll)
        afterScroll(*this);
}

void MemDataSet::appendFrom(DataSet& source, const std::function<void(DataSet&)>& cadaLinha)
{
    std::vector<std::pair<Field*, Field*>> pairs;
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        if (f.kind() != Field::Kind::Data)
            continue;
        if (Field* s = source.findField(f.name()))
            pairs.emplace_back(&f, s);
    }
    disableControls();
    try {
        for (source.first(); !source.eof(); source.next()) {
            append();
            for (auto& [to, from] : pairs)
                to->setValue(from->value());
            if (cadaLinha)
                cadaLinha(*this);
            post();
        }
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

} // namespace nvx::db
