#include "platform/db/schemaupdater.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaddl.h"
#include "platform/db/transaction.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace nvx::db {

SchemaChanges SchemaUpdater::apply()
{
    // Statements prepared before the tables changed would no longer fit them.
    struct Flush {
        Connection& c;
        ~Flush() { c.flushPrepared(); }
    } flush{connection_};
    return run(true);
}

SchemaChanges SchemaUpdater::pending()
{
    return run(false);
}

namespace {

// What the database holds, read in three queries rather than a few per table:
// tables and views, their columns, and the index names (all upper case).
struct Catalogue {
    QHash<QString, QStringList> columns; // also views, with their columns
    QSet<QString> indexes;
    QSet<QString> triggers;

    explicit Catalogue(Connection& c)
    {
        const bool pg = c.backend() == Backend::PostgreSQL;
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        if (pg) {
            q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema=current_schema()"));
            while (q.next())
                columns[q.value(0).toString().toUpper()];
            q.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema=current_schema() ORDER BY table_name, ordinal_position"));
        } else {
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view')"));
            while (q.next())
                columns[q.value(0).toString().toUpper()];
            q.exec(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                  "WHERE m.type IN ('table','view') ORDER BY m.name, p.cid"));
        }
        while (q.next())
            columns[q.value(0).toString().toUpper()] << q.value(1).toString().toUpper();
        q.exec(pg ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname=current_schema()")
                  : QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
        while (q.next())
            indexes.insert(q.value(0).toString().toUpper());
        if (!pg) {
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"));
            while (q.next())
                triggers.insert(q.value(0).toString().toUpper());
        }
    }
    bool hasTable(const QString& t) const { return columns.contains(t.toUpper()); }
};

} // namespace

SchemaChanges SchemaUpdater::run(bool change)
{
    SchemaChanges changes;
    const SchemaDdl ddl(connection_.backend());
    const Catalogue catalogue(connection_);
    if (change && connection_.backend() == Backend::PostgreSQL) {
        QString err;
        if (!connection_.tryExec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), {}, &err))
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Não foi possível preparar o banco de dados (extensão citext):\r%1").arg(err));
    }
    for (const TableDef& t : schema_.tables()) {
        QStringList statements;
        if (!catalogue.hasTable(t.name())) {
            statements = ddl.createTable(t);
            changes.tablesCreated << t.name();
        } else {
            const QStringList have = catalogue.columns.value(t.name());
            for (const ColumnDef& c : t.columns()) {
                if (have.contains(c.name))
                    continue;
                statements << ddl.addColumn(t.name(), c);
                changes.columnsAdded << t.name() + QLatin1Char('.') + c.name;
            }
            for (const IndexDef& i : t.indexes())
                if (!catalogue.indexes.contains(SchemaDdl::indexName(t.name(), i).toUpper()))
                    statements << ddl.createIndex(t.name(), i);
            // The money triggers name the money columns: made again when a column
            // was added, made when an older database lacks them.
            const QStringList money = ddl.moneyTriggers(t);
            const QStringList names = SchemaDdl::moneyTriggerNames(t.name());
            const bool missing = !catalogue.triggers.contains(names.at(0)) || !catalogue.triggers.contains(names.at(1));
            if (!money.isEmpty() && (missing || !statements.isEmpty())) {
                for (const QString& n : names)
                    statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(n);
                statements << money;
            }
        }
        // The engine's extras of the table, each run when its object is missing.
        QStringList extras;
        for (const ExtraDef& x : t.extras()) {
            if (x.backend != connection_.backend() || catalogue.hasTable(x.name) || catalogue.indexes.contains(x.name))
                continue;
            extras << x.statements;
            changes.extrasCreated << t.name() + QLatin1Char('.') + x.name;
        }
        if (!change)
            continue;
        for (const QStringList* lote : {&statements, &extras}) {
            if (lote->isEmpty())
                continue;
            try {
                Transaction tr(connection_);
                for (const QString& s : *lote)
                    connection_.exec(s);
                tr.commit();
            } catch (const DbError& e) {
                throw DbError(DbError::Kind::Other,
                              QStringLiteral("Não foi possível atualizar a tabela %1 do banco de dados:\r%2").arg(t.name(), e.messageWithDetail()),
                              e.sql());
            }
        }
    }
    for (const ViewDef& v : schema_.views()) {
        if (catalogue.hasTable(v.name)) {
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
                          QStringLiteral("Não foi possível criar a visão %1 do banco de dados:\r%2").arg(v.name, e.messageWithDetail()),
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
                      QStringLiteral("Não foi possível atualizar a visão %1 do banco de dados:\r%2").arg(v.name, e.messageWithDetail()),
                      e.sql());
    }
}

} // namespace nvx::db
