#include "platform/db/memdataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include <algorithm>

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

void MemDataSet::appendLoaded(QVariantList&& values)
{
    const int dados = dataFieldCount();
    if (values.size() > dados)
        throw DbError(DbError::Kind::Other, QStringLiteral("Há mais valores do que campos nos dados"));
    values.resize(slotCount());
    QVariant* v = values.data();
    for (int i = 0; i < dados; ++i) {
        if (!v[i].isValid()) // a field left unset, the most of a wide row
            continue;
        const Field& f = field(i);
        if (!Field::keepsForm(v[i], f.type(), f.size()))
            v[i] = Field::coerce(v[i], f.type(), f.size());
    }
    addLoaded(std::move(values), {});
}

void MemDataSet::appendInForm(QVariantList&& values)
{
    if (values.size() > dataFieldCount())
        throw DbError(DbError::Kind::Other, QStringLiteral("Há mais valores do que campos nos dados"));
#ifndef NDEBUG
    for (int i = 0; i < values.size(); ++i)
        Q_ASSERT(Field::keepsForm(values.at(i), field(i).type(), field(i).size()));
#endif
    values.resize(slotCount());
    addLoaded(std::move(values), {});
}

void MemDataSet::appendTexts(std::initializer_list<QString> texts)
{
    appendInForm(textsInForm(texts));
}

QVariantList MemDataSet::textsInForm(std::initializer_list<QString> texts) const
{
    // Room for the whole row, so that appendInForm takes it without growing it.
    QVariantList linha;
    linha.reserve(std::max(qsizetype(texts.size()), qsizetype(slotCount())));
    int i = 0;
    for (const QString& t : texts) {
        linha.append(t.isEmpty() ? QVariant() : QVariant(t.left(field(i).size())));
        ++i;
    }
    return linha;
}

void MemDataSet::loadFrom(Query& source, const std::function<void(MemDataSet&)>& campos,
                          const std::function<void(DataSet&)>& cadaLinha)
{
    // For each field of this dataset filled from the statement: the read value it takes
    // (the field of the same name there, as appendFrom pairs them) and the type and size
    // that Field::setValue would give it. The data fields of a dataset in memory come
    // first, so a field's position is its place in a row.
    struct Copia {
        int para, de;
        FieldType type;
        int size;
        bool unica; // the only field filled from that value: it may be moved
    };
    std::vector<Copia> copias;
    bool aberto = false;
    const auto colunas = [&] {
        int lidas = 0;
        while (lidas < source.fieldCount() && source.field(lidas).kind() == Field::Kind::Data)
            ++lidas;
        clearFields();
        for (int i = 0; i < lidas; ++i)
            addField(source.field(i).name(), source.field(i).type(), source.field(i).size());
        if (campos)
            campos(*this);
        createDataSet();
        for (int i = 0; i < fieldCount(); ++i) {
            const Field& f = field(i);
            const Field* s = f.kind() == Field::Kind::Data ? source.findField(f.name()) : nullptr;
            if (s && s->index() < lidas)
                copias.push_back({f.index(), s->index(), f.type(), f.size(), true});
        }
        for (Copia& c : copias)
            c.unica = std::count_if(copias.begin(), copias.end(), [&](const Copia& o) { return o.de == c.de; }) == 1;
        disableControls();
        aberto = true;
    };
    try {
        source.readForward(colunas, [&](QVariantList& lidos) {
            QVariantList linha(slotCount());
            // Most values already have their field's form and are moved as they are.
            for (const Copia& c : copias) {
                QVariant& v = lidos[c.de];
                if (!Field::keepsForm(v, c.type, c.size))
                    linha[c.para] = Field::coerce(v, c.type, c.size);
                else if (c.unica)
                    linha[c.para] = std::move(v);
                else
                    linha[c.para] = v;
            }
            addLoaded(std::move(linha), cadaLinha);
        });
    } catch (...) {
        if (aberto)
            enableControls();
        throw;
    }
    enableControls();
    first();
}

} // namespace nvx::db
