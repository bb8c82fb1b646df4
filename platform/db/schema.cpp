/*
 * Keeps the declared schema in memory and answers lookups on it by name; no statement is run here.
 * Schema::table hands out a TableDef, whose builder calls append columns, indexes and extras,
 * folding each name to upper case as it is stored. The column modifiers change whichever column
 * was appended last, so they have to come before the next column call. Lookups ignore case and
 * answer null or Unknown for a name never declared.
 */
#include "platform/db/schema.h"
#include <stdexcept>

namespace nvx::db {

FieldType fieldTypeOf(ColType type)
{
    switch (type) {
    case ColType::Text: return FieldType::String;
    case ColType::Memo: return FieldType::Memo;
    case ColType::SmallInt:
    case ColType::Integer:
    case ColType::AutoInc: return FieldType::Integer;
    case ColType::BigInt: return FieldType::LargeInt;
    case ColType::Float: return FieldType::Float;
    case ColType::Currency: return FieldType::Currency;
    case ColType::Boolean: return FieldType::Boolean;
    case ColType::Date: return FieldType::Date;
    case ColType::DateTime: return FieldType::DateTime;
    case ColType::Time: return FieldType::Time;
    case ColType::Blob: return FieldType::Blob;
    }
    // The switch returns for each enumerator, so only a value cast from outside the enum gets
    // here.
    return FieldType::Unknown;
}

TableDef& TableDef::column(const QString& name, ColType type, int size)
{
    const QString upper = name.toUpper();
    // A second declaration fails at once, whatever its letter case: "Nreg" after "NREG" throws.
    if (findColumn(upper))
        throw std::logic_error(QString(QStringLiteral("column declared twice: ") + name_ + QLatin1Char('.') + upper).toStdString());
    ColumnDef c;
    c.name = upper;
    c.type = type;
    c.size = size;
    columns_ << c;
    return *this;
}

TableDef& TableDef::notNull()
{
    // last() needs a non-empty list, so a column must have been declared before.
    columns_.last().notNull = true;
    return *this;
}

TableDef& TableDef::defaultsTo(const QString& literal)
{
    columns_.last().defaultValue = literal;
    return *this;
}

TableDef& TableDef::primaryKey(const QStringList& columns)
{
    // A second call replaces the key instead of adding to it.
    key_.clear();
    for (const QString& c : columns)
        key_ << c.toUpper();
    return *this;
}

TableDef& TableDef::index(const QString& name, const QStringList& columns)
{
    IndexDef i;
    i.name = name.toUpper();
    for (const QString& c : columns)
        i.columns << c.toUpper();
    indexes_ << i;
    return *this;
}

TableDef& TableDef::extra(Backend backend, const QString& name, const QStringList& statements)
{
    extras_ << ExtraDef{backend, name.toUpper(), statements};
    return *this;
}

TableDef& TableDef::fillFactor(int percent)
{
    fillFactor_ = percent;
    return *this;
}

TableDef& TableDef::unique(const QString& name, const QStringList& columns)
{
    index(name, columns);
    indexes_.last().unique = true;
    return *this;
}

const ColumnDef* TableDef::findColumn(const QString& name) const
{
    // The pointer returned is into columns_, and declaring another column may move it.
    for (const ColumnDef& c : columns_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

TableDef& Schema::table(const QString& name)
{
    const QString key = name.toUpper();
    auto it = byName_.constFind(key);
    if (it != byName_.constEnd())
        return tables_[it.value()];
    tables_.emplace_back(key);
    // Taken after the append, hence the minus one: the first table gets position 0.
    byName_.insert(key, int(tables_.size()) - 1);
    return tables_.back();
}

void Schema::view(const QString& name, const QString& sql, const QString& sqlPostgres)
{
    views_ << ViewDef{name.toUpper(), sql, sqlPostgres};
}

const TableDef* Schema::findTable(const QString& name) const
{
    auto it = byName_.constFind(name.toUpper());
    return it == byName_.constEnd() ? nullptr : &tables_[it.value()];
}

FieldType Schema::columnType(const QString& table, const QString& column) const
{
    const TableDef* t = findTable(table);
    const ColumnDef* c = t ? t->findColumn(column) : nullptr;
    return c ? fieldTypeOf(c->type) : FieldType::Unknown;
}

} // namespace nvx::db
