#include "platform/db/schemaupdater.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaddl.h"
#include "platform/db/transaction.h"
#include <QHash>
#include <QRegularExpression>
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

// What the database holds, read in a few queries rather than a few per table:
// tables and views, their columns, the index names (all upper case) and the width of
// each text column with where that width is written.
struct Catalogue {
    QHash<QString, QStringList> columns; // also views, with their columns
    QSet<QString> indexes;
    QSet<QString> triggers;
    QHash<QString, int> widths;               // "TABLE.COLUMN"
    QHash<QString, QString> checkNames;       // PostgreSQL: "TABLE.COLUMN" -> its width check
    QHash<QString, QString> tableSql;         // SQLite: the table's CREATE TABLE statement
    QHash<QString, QStringList> dependentSql; // SQLite: the table's index and trigger statements
    QHash<QString, int> fillFactors;          // PostgreSQL: the tables with a fill factor set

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
        readWidths(q, pg);
        if (pg) {
            q.exec(QStringLiteral("SELECT c.relname, opt.option_value FROM pg_class c "
                                  "JOIN pg_namespace n ON n.oid=c.relnamespace "
                                  "CROSS JOIN LATERAL pg_options_to_table(c.reloptions) opt "
                                  "WHERE c.relkind='r' AND n.nspname=current_schema() AND opt.option_name='fillfactor'"));
            while (q.next())
                fillFactors.insert(q.value(0).toString().toUpper(), q.value(1).toInt());
        }
    }

    void readWidths(QSqlQuery& q, bool pg)
    {
        if (pg) {
            // The checks written by the schema: "CHECK ((char_length((isbn)::text) <= 10))".
            static const QRegularExpression width(
                QStringLiteral(R"re(char_length\(\(*"?(\w+)"?\)*(?:::\w+)?\)*\s*<=\s*(\d+))re"));
            q.exec(QStringLiteral("SELECT c.relname, con.conname, pg_get_constraintdef(con.oid) FROM pg_constraint con "
                                  "JOIN pg_class c ON c.oid=con.conrelid JOIN pg_namespace n ON n.oid=c.relnamespace "
                                  "WHERE con.contype='c' AND n.nspname=current_schema()"));
            while (q.next()) {
                const QRegularExpressionMatch m = width.match(q.value(2).toString());
                if (!m.hasMatch())
                    continue;
                const QString key = q.value(0).toString().toUpper() + QLatin1Char('.') + m.captured(1).toUpper();
                widths.insert(key, m.captured(2).toInt());
                checkNames.insert(key, q.value(1).toString());
            }
            return;
        }
        static const QRegularExpression varchar(QStringLiteral(R"(\b(\w+)\s+VARCHAR\((\d+)\))"),
                                                QRegularExpression::CaseInsensitiveOption);
        q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND sql IS NOT NULL"));
        while (q.next()) {
            const QString table = q.value(0).toString().toUpper();
            const QString sql = q.value(1).toString();
            tableSql.insert(table, sql);
            for (auto it = varchar.globalMatch(sql); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                widths.insert(table + QLatin1Char('.') + m.captured(1).toUpper(), m.captured(2).toInt());
            }
        }
        q.exec(QStringLiteral("SELECT tbl_name, sql FROM sqlite_master WHERE type IN ('index','trigger') AND sql IS NOT NULL"));
        while (q.next())
            dependentSql[q.value(0).toString().toUpper()] << q.value(1).toString();
    }
    bool hasTable(const QString& t) const { return columns.contains(t.toUpper()); }
};

// The statements that give the declared width to the text columns of the table that
// the database holds narrower. On PostgreSQL the width is a check, dropped and added
// again under its own name. On SQLite it is part of the table's statement, which
// cannot be altered: the table is renamed aside, made again from its own statement
// with the new widths, its rows copied, and its indexes and triggers made again. The
// rename does not touch the views (legacy mode), which name the table and find it again.
QStringList widenStatements(const Catalogue& catalogue, const TableDef& t, Backend backend, QStringList& widened)
{
    QList<const ColumnDef*> narrow;
    for (const ColumnDef& c : t.columns()) {
        const QString key = t.name().toUpper() + QLatin1Char('.') + c.name.toUpper();
        const int holds = catalogue.widths.value(key, 0);
        if (c.type == ColType::Text && c.size > 0 && holds > 0 && holds < c.size) {
            narrow << &c;
            widened << t.name() + QLatin1Char('.') + c.name;
        }
    }
    if (narrow.isEmpty())
        return {};
    QStringList out;
    if (backend == Backend::PostgreSQL) {
        for (const ColumnDef* c : narrow) {
            const QString check = catalogue.checkNames.value(t.name().toUpper() + QLatin1Char('.') + c->name.toUpper());
            out << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(t.name(), check)
                << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"%2\" CHECK (char_length(%3) <= %4)")
                       .arg(t.name(), check, c->name)
                       .arg(c->size);
        }
        return out;
    }
    QString sql = catalogue.tableSql.value(t.name().toUpper());
    for (const ColumnDef* c : narrow) {
        const QString name = QRegularExpression::escape(c->name);
        sql.replace(QRegularExpression(QStringLiteral(R"(\b(%1\s+VARCHAR\()\d+\))").arg(name),
                                       QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("\\1%1)").arg(c->size));
        sql.replace(QRegularExpression(QStringLiteral(R"((length\(%1\)\s*<=\s*)\d+)").arg(name),
                                       QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("\\1%1").arg(c->size));
    }
    const QString aside = t.name() + QStringLiteral("_NVXLARGURA");
    out << QStringLiteral("PRAGMA legacy_alter_table=ON")
        << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(t.name(), aside) << sql
        << QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(t.name(), aside)
        << QStringLiteral("DROP TABLE %1").arg(aside);
    out << catalogue.dependentSql.value(t.name().toUpper());
    out << QStringLiteral("PRAGMA legacy_alter_table=OFF");
    return out;
}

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
            // Widened first: on SQLite the table is made again from the columns it holds.
            statements = widenStatements(catalogue, t, connection_.backend(), changes.columnsWidened);
            for (const ColumnDef& c : t.columns()) {
                if (have.contains(c.name))
                    continue;
                statements << ddl.addColumn(t.name(), c);
                changes.columnsAdded << t.name() + QLatin1Char('.') + c.name;
            }
            for (const IndexDef& i : t.indexes())
                if (!catalogue.indexes.contains(SchemaDdl::indexName(t.name(), i).toUpper()))
                    statements << ddl.createIndex(t.name(), i);
            const QString fill = ddl.setFillFactor(t);
            if (!fill.isEmpty() && catalogue.fillFactors.value(t.name()) != t.fillFactor()) {
                statements << fill;
                changes.fillFactorsSet << t.name();
            }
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
                // A rebuild that failed half-way leaves the rename mode as it was.
                if (connection_.backend() == Backend::SQLite)
                    connection_.tryExec(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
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
