#include "platform/db/schemaupdater.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaddl.h"
#include "platform/db/transaction.h"

namespace nvx::db {

SchemaChanges SchemaUpdater::apply()
{
    return run(true);
}

SchemaChanges SchemaUpdater::pending()
{
    return run(false);
}

SchemaChanges SchemaUpdater::run(bool change)
{
    SchemaChanges changes;
    const SchemaDdl ddl(connection_.backend());
    if (change && connection_.backend() == Backend::PostgreSQL) {
        QString err;
        if (!connection_.tryExec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), {}, &err))
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Não foi possível preparar o banco de dados (extensão citext):\r%1").arg(err));
    }
    for (const TableDef& t : schema_.tables()) {
        QStringList statements;
        if (!connection_.tableExists(t.name())) {
            statements = ddl.createTable(t);
            changes.tablesCreated << t.name();
        } else {
            const QStringList have = connection_.columnNames(t.name());
            for (const ColumnDef& c : t.columns()) {
                if (have.contains(c.name))
                    continue;
                statements << ddl.addColumn(t.name(), c);
                changes.columnsAdded << t.name() + QLatin1Char('.') + c.name;
            }
            for (const IndexDef& i : t.indexes())
                statements << ddl.createIndex(t.name(), i);
        }
        if (!change || statements.isEmpty())
            continue;
        try {
            Transaction tr(connection_);
            for (const QString& s : statements)
                connection_.exec(s);
            tr.commit();
        } catch (const DbError& e) {
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Não foi possível atualizar a tabela %1 do banco de dados:\r%2").arg(t.name(), e.message()),
                          e.sql());
        }
    }
    for (const ViewDef& v : schema_.views()) {
        if (connection_.tableExists(v.name)) {
            // PostgreSQL fixes the columns of "SELECT *" when the view is created: after
            // columns were added, the view is rebuilt so that it shows them too. A view
            // holds no rows, so rebuilding it loses nothing.
            if (change && connection_.backend() == Backend::PostgreSQL && !changes.columnsAdded.isEmpty())
                rebuildView(ddl, v);
            continue;
        }
        changes.viewsCreated << v.name;
        if (!change)
            continue;
        try {
            connection_.exec(ddl.createView(v));
        } catch (const DbError& e) {
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Não foi possível criar a visão %1 do banco de dados:\r%2").arg(v.name, e.message()),
                          e.sql());
        }
    }
    return changes;
}

void SchemaUpdater::rebuildView(const SchemaDdl& ddl, const ViewDef& v)
{
    try {
        Transaction tr(connection_);
        // Columns added at the end keep the view compatible; otherwise it is made anew.
        if (!connection_.tryExec(ddl.replaceView(v))) {
            connection_.exec(QStringLiteral("DROP VIEW %1").arg(v.name));
            connection_.exec(ddl.createView(v));
        }
        tr.commit();
    } catch (const DbError& e) {
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Não foi possível atualizar a visão %1 do banco de dados:\r%2").arg(v.name, e.message()),
                      e.sql());
    }
}

} // namespace nvx::db
