#pragma once
#include "platform/db/query.h"

namespace nvx::db {

// A dataset over a whole table ("select * from NAME", optionally ordered), that
// posts its changes back to that table.
class Table : public Query {
public:
    explicit Table(Connection* connection = nullptr, const QString& tableName = QString());

    void setTableName(const QString& name);
    QString tableName() const { return table_; }
    // Columns the rows come ordered by ("nome", "SFW,VERSAO DESC").
    void setOrderBy(const QString& columns);

private:
    void rebuild();
    QString table_;
    QString orderBy_;
};

} // namespace nvx::db
