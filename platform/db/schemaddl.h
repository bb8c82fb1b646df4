#pragma once
#include "platform/db/backend.h"
#include "platform/db/schema.h"

namespace nvx::db {

// Renders the declarations as statements of one engine. Text columns compare
// without regard to case on both: citext on PostgreSQL, the collation NVXCI on
// SQLite (installed on every connection); their width is enforced by a check.
// Dates and times use the engines' date types on PostgreSQL and ISO text on SQLite,
// which sorts and compares in date order.
class SchemaDdl {
public:
    explicit SchemaDdl(Backend backend) : backend_(backend) {}

    QString columnType(const ColumnDef& column) const;
    QString columnDefinition(const ColumnDef& column) const;
    // CREATE TABLE followed by the table's indexes.
    QStringList createTable(const TableDef& table) const;
    QString addColumn(const QString& table, const ColumnDef& column) const;
    QString createIndex(const QString& table, const IndexDef& index) const;
    // The statement giving an existing table its declared fill factor (PostgreSQL);
    // empty when it declares none or on SQLite.
    QString setFillFactor(const TableDef& table) const;
    QString createView(const ViewDef& view) const;
    // The same view with the columns its text gives now (PostgreSQL).
    QString replaceView(const ViewDef& view) const;
    // SQLite keeps money as a binary fraction: its two triggers bring whatever a
    // statement wrote into a money column (an amount computed in the statement, a
    // value bound unrounded) to the four decimals, so that equal amounts stay equal.
    // Empty on PostgreSQL, whose NUMERIC is exact, and for a table without money.
    QStringList moneyTriggers(const TableDef& table) const;
    static QStringList moneyTriggerNames(const QString& table);
    // The name an index gets in the database: the table's name, "_", the declared name.
    static QString indexName(const QString& table, const IndexDef& index);

private:
    Backend backend_;
};

} // namespace nvx::db
