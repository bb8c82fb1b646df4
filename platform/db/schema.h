#pragma once
#include "platform/db/backend.h"
#include "platform/db/fieldtype.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace nvx::db {

// The portable column types of the declarations, rendered per engine by SchemaDdl.
enum class ColType {
    Text,     // text of a given width, compared without regard to case
    Memo,     // long text
    SmallInt,
    Integer,
    BigInt,
    Float,    // double precision
    Currency, // money, four decimals
    Boolean,
    Date,
    DateTime,
    Time,
    Blob,
    AutoInc   // integer key given by the database
};

FieldType fieldTypeOf(ColType type);

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int size = 0;            // width of Text columns
    bool notNull = false;
    QString defaultValue;    // a literal both engines accept ("0", "'N'", "false"), or empty
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

// What one engine needs for a table beyond columns and plain indexes (a full-text
// index kept in step by triggers, an index of an extension's kind): statements run
// in order, in one transaction, whenever the object `name` (a table or an index of
// that engine) is missing from the database.
struct ExtraDef {
    Backend backend = Backend::SQLite;
    QString name;
    QStringList statements;
};

// One table as a module declares it. The builder methods return the table so that
// a declaration reads as one expression:
//   schema.table("AXLKP").text("FILIAL", 3).text("CLIFORN", 8).integer("NREG");
class TableDef {
public:
    explicit TableDef(const QString& name = QString()) : name_(name.toUpper()) {}

    TableDef& column(const QString& name, ColType type, int size = 0);
    TableDef& text(const QString& name, int size) { return column(name, ColType::Text, size); }
    TableDef& memo(const QString& name) { return column(name, ColType::Memo); }
    TableDef& smallint(const QString& name) { return column(name, ColType::SmallInt); }
    TableDef& integer(const QString& name) { return column(name, ColType::Integer); }
    TableDef& bigint(const QString& name) { return column(name, ColType::BigInt); }
    TableDef& real(const QString& name) { return column(name, ColType::Float); }
    TableDef& currency(const QString& name) { return column(name, ColType::Currency); }
    TableDef& boolean(const QString& name) { return column(name, ColType::Boolean); }
    TableDef& date(const QString& name) { return column(name, ColType::Date); }
    TableDef& dateTime(const QString& name) { return column(name, ColType::DateTime); }
    TableDef& time(const QString& name) { return column(name, ColType::Time); }
    TableDef& blob(const QString& name) { return column(name, ColType::Blob); }
    TableDef& autoInc(const QString& name) { return column(name, ColType::AutoInc); }
    // Modifiers of the column declared last.
    TableDef& notNull();
    TableDef& defaultsTo(const QString& literal);

    TableDef& primaryKey(const QStringList& columns);
    TableDef& index(const QString& name, const QStringList& columns);
    TableDef& unique(const QString& name, const QStringList& columns);
    TableDef& extra(Backend backend, const QString& name, const QStringList& statements);
    // PostgreSQL: the share of each page new rows fill (10-100), leaving the rest for
    // the new versions of rows that are updated, so that an update of columns no index
    // holds stays in the page and touches no index. 0: the engine's default.
    TableDef& fillFactor(int percent);

    const QString& name() const { return name_; }
    const QList<ColumnDef>& columns() const { return columns_; }
    const QStringList& primaryKeyColumns() const { return key_; }
    const QList<IndexDef>& indexes() const { return indexes_; }
    const QList<ExtraDef>& extras() const { return extras_; }
    const ColumnDef* findColumn(const QString& name) const;
    int fillFactor() const { return fillFactor_; }

private:
    QString name_;
    QList<ColumnDef> columns_;
    QStringList key_;
    QList<IndexDef> indexes_;
    QList<ExtraDef> extras_;
    int fillFactor_ = 0;
};

// A view, with one text for both engines or one for each.
struct ViewDef {
    QString name;
    QString sql;          // the SELECT, for both engines unless sqlPostgres is set
    QString sqlPostgres;
};

// The whole declared schema: every module adds the tables it owns.
class Schema {
public:
    // The table of that name, created empty on first use.
    TableDef& table(const QString& name);
    void view(const QString& name, const QString& sql, const QString& sqlPostgres = QString());

    const TableDef* findTable(const QString& name) const;
    // Stable references: declaring more tables never moves those already declared.
    const std::deque<TableDef>& tables() const { return tables_; }
    const QList<ViewDef>& views() const { return views_; }
    // The declared type of a column, or FieldType::Unknown.
    FieldType columnType(const QString& table, const QString& column) const;

private:
    std::deque<TableDef> tables_;
    QHash<QString, int> byName_;
    QList<ViewDef> views_;
};

} // namespace nvx::db
