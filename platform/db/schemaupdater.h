#pragma once
#include <QStringList>

namespace nvx::db {

class Connection;
class Schema;
class SchemaDdl;
struct ViewDef;

struct SchemaChanges {
    QStringList tablesCreated;
    QStringList columnsAdded;  // "TABLE.COLUMN"
    QStringList viewsCreated;
    QStringList extrasCreated; // "TABLE.NAME" of the engine-specific objects made
    QStringList columnsWidened; // "TABLE.COLUMN" of the text columns made wider
    QStringList fillFactorsSet; // PostgreSQL: the tables given their declared fill factor
    bool empty() const
    {
        return tablesCreated.isEmpty() && columnsAdded.isEmpty() && viewsCreated.isEmpty() && extrasCreated.isEmpty()
            && columnsWidened.isEmpty() && fillFactorsSet.isEmpty();
    }
};

// Brings a database up to the declared schema: creates each missing table with its
// indexes, adds each missing column and index, widens each text column the database
// holds narrower than declared (on PostgreSQL the width check is made again; on
// SQLite, where a check cannot be altered, the table is made again from its own
// statement with the new width and its rows, indexes and triggers kept), gives a
// table on PostgreSQL its declared fill factor (for the pages written from then on), runs a table's engine-specific extras
// whose object is missing (after the table, in a transaction of their own), creates
// missing views (and, on
// PostgreSQL, rebuilds the existing ones after columns were added, so that "SELECT *"
// views show them). It never drops or narrows a table or column. Each table is one
// transaction: a failure leaves that table as it was and raises DbError with a
// Portuguese message.
class SchemaUpdater {
public:
    SchemaUpdater(Connection& connection, const Schema& schema) : connection_(connection), schema_(schema) {}

    SchemaChanges apply();
    // What apply() would change, without changing anything.
    SchemaChanges pending();

private:
    SchemaChanges run(bool change);
    void rebuildView(const SchemaDdl& ddl, const ViewDef& view);
    Connection& connection_;
    const Schema& schema_;
};

} // namespace nvx::db
