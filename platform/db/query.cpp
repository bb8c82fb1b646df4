#include "platform/db/query.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace nvx::db {

namespace {

FieldType fromMetaType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// The single table a plain "select ... from TABLE [where|order ...]" reads.
QString singleTableOf(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\s+(?:(?!\\bfrom\\b).)*?\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*"
                       "(?:$|\\bwhere\\b|\\border\\b|\\blimit\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression multi(QStringLiteral("\\b(join|union|group\\s+by|distinct|having)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch() || multi.match(sql).hasMatch())
        return QString();
    return m.captured(1);
}

// The value a column gets from a declared default literal ("0", "'N'", "true"),
// so that a posted row holds what the database stored; invalid for an expression.
QVariant defaultValueOf(const ColumnDef& c)
{
    const QString d = c.defaultValue.trimmed();
    if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
        return Field::coerce(d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")),
                             fieldTypeOf(c.type), c.size);
    if (d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || d.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return Field::coerce(d, fieldTypeOf(c.type), c.size);
    bool number = false;
    d.toDouble(&number);
    return number ? Field::coerce(d, fieldTypeOf(c.type), c.size) : QVariant();
}

} // namespace

struct Query::Columns {
    QSqlRecord record;
    QString updateTable;
    const Schema* schema = nullptr;
    std::vector<FieldSpec> specs;
};

Query::Query(Connection* connection) : connection_(connection) {}

Query::~Query()
{
    close();
    letGoOfStatement();
}

void Query::setConnection(Connection* c)
{
    close();
    forgetStatement();
    connection_ = c;
}

// The prepared statement kept for the next dataset of the same text on the
// connection, while the tables are as they were when it was prepared.
void Query::letGoOfStatement()
{
    if (query_ && prepared_ && !parsed_.occurrences.isEmpty()) {
        if (const std::shared_ptr<KeptStatements> kept = kept_.lock()) {
            query_->finish();
            kept->keep(parsed_.text, std::move(query_), keptGeneration_);
        }
    }
    forgetStatement();
}

// After a table changed: this statement and those kept for other datasets are
// prepared again.
void Query::forgetKeptStatements()
{
    if (const std::shared_ptr<KeptStatements> kept = kept_.lock())
        kept->clear();
    forgetStatement();
}

// The statement is prepared again before its next run, its columns worked out anew.
void Query::forgetStatement()
{
    query_.reset();
    prepared_ = false;
    tableColumns_.clear();
    columns_.reset();
}

void Query::setSql(const QString& sql)
{
    close();
    if (query_ && sql == sql_) {
        // The same text again (a lookup run for another value): the statement
        // prepared for it stays, only its values are cleared.
        paramValues_ = QVariantList(parsed_.names.size());
        return;
    }
    letGoOfStatement();
    sql_ = sql;
    parsed_ = ParsedSql::parse(sql);
    bindOrder_ = parsed_.bindOrder();
    paramValues_ = QVariantList(parsed_.names.size());
    if (!updateTableSet_)
        updateTable_ = singleTableOf(sql);
}

void Query::sqlAdd(const QString& line)
{
    setSql(sql_.isEmpty() ? line : sql_ + QLatin1Char('\n') + line);
}

// The place of a parameter among the text's names (kept upper-cased), -1 when absent;
// names are compared as written before one is upper-cased.
int Query::paramIndex(const QString& name) const
{
    // A statement may bind thousands of names (a list of codes): the name as the text
    // keeps it is found at once, the comparison below only answers the others.
    if (const auto i = parsed_.place.constFind(name.toUpper()); i != parsed_.place.cend())
        return *i;
    for (int i = 0; i < parsed_.names.size(); ++i)
        if (parsed_.names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return int(parsed_.names.indexOf(name.toUpper()));
}

void Query::setParam(const QString& name, const QVariant& value)
{
    const int i = paramIndex(name);
    if (i < 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("Parâmetro '%1' não encontrado no comando").arg(name), sql_);
    paramValues_[i] = value;
}

QVariant Query::param(const QString& name) const
{
    const int i = paramIndex(name);
    return i < 0 ? QVariant() : paramValues_.at(i);
}

void Query::setKeyFields(const QString& fields)
{
    keyFields_.clear();
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keyFields_ << f.trimmed().toUpper();
}

int Query::execSql()
{
    if (!connection_)
        throw DbError::ofKind(DbError::Kind::Connection, sql_);
    close();
    return connection_->exec(sql_, paramValues_);
}

void Query::prepare()
{
    if (!connection_ || !connection_->isOpen())
        throw DbError::ofKind(DbError::Kind::Connection, sql_);
    const bool parametros = !parsed_.occurrences.isEmpty();
    if (!query_) {
        // A statement of the same text another dataset let go is taken as it is.
        kept_ = connection_->keptStatements();
        const std::shared_ptr<KeptStatements> kept = kept_.lock();
        if (kept && parametros && (query_ = kept->take(parsed_.text))) {
            keptGeneration_ = kept->generation();
            prepared_ = true;
            return;
        }
        query_ = std::make_unique<QSqlQuery>(connection_->database());
        // SQLite steps through the rows as they are read; the PostgreSQL client
        // receives the whole result, which leaves the connection free for others.
        query_->setForwardOnly(connection_->backend() == Backend::SQLite);
    }
    if (!prepared_ && parametros) {
        if (const std::shared_ptr<KeptStatements> kept = kept_.lock())
            keptGeneration_ = kept->generation();
        if (!query_->prepare(parsed_.text))
            throw connection_->failure(query_->lastError(), sql_);
    }
    prepared_ = true;
}

void Query::bindParams()
{
    for (int i = 0; i < bindOrder_.size(); ++i) {
        const int src = bindOrder_.at(i);
        query_->bindValue(i, src < paramValues_.size() ? connection_->toDb(paramValues_.at(src)) : QVariant());
    }
}

bool Query::execute()
{
    if (connection_ && connection_->isOpen()) {
        const int generation = connection_->schemaGeneration();
        if (generation != generation_) {
            forgetStatement();
            generation_ = generation;
        }
    }
    prepare();
    if (parsed_.occurrences.isEmpty())
        return query_->exec(parsed_.text);
    bindParams();
    return query_->exec();
}

// Runs the statement and defines the fields of its columns.
void Query::runSelect()
{
    bool ok = execute();
    if (!ok && !connection_->inTransaction()
        && DbError::fromSql(query_->lastError(), sql_).kind() == DbError::Kind::SchemaChanged) {
        // Another workstation changed the table since the statement was prepared:
        // prepared again, it gives the table's columns as they are now (and the
        // statements other datasets let go are prepared anew too).
        query_->finish();
        forgetKeptStatements();
        ok = execute();
    }
    if (!ok) {
        const DbError err = connection_->failure(query_->lastError(), sql_);
        query_->finish();
        if (err.kind() == DbError::Kind::SchemaChanged)
            forgetKeptStatements();
        throw err;
    }
    if (!query_->isSelect()) {
        query_->finish();
        throw DbError(DbError::Kind::Other, QStringLiteral("O comando não devolve linhas."), sql_);
    }
    defineFields();
}

// The fields of the columns the statement returns: their types and sizes as the
// schema declares them where a column is a table's, else as the driver reports them.
void Query::defineFields()
{
    const QSqlRecord rec = query_->record();
    const Schema* schema = connection_->schema();
    // The same statement describing the same columns (names, tables, types and sizes)
    // for the same table and schema gets the very fields of its last run.
    if (columns_ && columns_->schema == schema && columns_->updateTable == updateTable_ && columns_->record == rec) {
        setDataFields(columns_->specs);
        return;
    }
    const bool sqlite = connection_->backend() == Backend::SQLite;
    std::vector<FieldSpec> specs;
    specs.reserve(size_t(rec.count()));
    convert_.assign(size_t(rec.count()), FieldType::Unknown);
    // The columns of "select *" come in the table's order: each is looked for first
    // just after the one before it, and the table is looked up once while it stays the same.
    QString lastTable;
    const TableDef* t = nullptr;
    qsizetype nextColumn = 0;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldType type = fromMetaType(f.metaType().id());
        int size = type == FieldType::String && f.length() > 0 ? f.length() : 0;
        if (schema) {
            const QString table = !updateTable_.isEmpty() ? updateTable_ : f.tableName();
            if (table != lastTable || i == 0) {
                lastTable = table;
                t = table.isEmpty() ? nullptr : schema->findTable(table);
                nextColumn = 0;
            }
            if (t) {
                const QList<ColumnDef>& columns = t->columns();
                const QString name = f.name();
                const ColumnDef* c = nextColumn < columns.size()
                        && columns.at(nextColumn).name.compare(name, Qt::CaseInsensitive) == 0
                    ? &columns.at(nextColumn)
                    : t->findColumn(name);
                if (c) {
                    nextColumn = (c - columns.constData()) + 1;
                    type = fieldTypeOf(c->type);
                    size = c->type == ColType::Text ? c->size : 0;
                }
            }
        }
        // SQLite hands dates back as text and booleans as numbers; money, kept there
        // as a binary fraction, comes back rounded to its four decimals.
        if (sqlite && (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Boolean
                       || type == FieldType::Time || type == FieldType::Currency))
            convert_[size_t(i)] = type;
        specs.push_back(FieldSpec{f.name(), type, size, false});
    }
    setDataFields(specs);
    if (!columns_)
        columns_ = std::make_unique<Columns>();
    *columns_ = Columns{rec, updateTable_, schema, std::move(specs)};
}

void Query::doOpen()
{
    runSelect();
    setFetchedAll(false);
}

// The current row's values into the first entries of `values`, converted.
void Query::readValues(QVariantList& values)
{
    const int columns = dataFieldCount();
    for (int c = 0; c < columns; ++c) {
        QVariant v = query_->value(c);
        const FieldType t = convert_[size_t(c)];
        if (t == FieldType::Time)
            v = Field::isBlank(v) ? QVariant() : QVariant(QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss")));
        else if (t != FieldType::Unknown)
            v = Field::coerce(v, t, 0);
        values[c] = std::move(v);
    }
}

int Query::doFetch(int max)
{
    if (!query_)
        return 0;
    int n = 0;
    while (n < max && query_->next()) {
        QVariantList values(slotCount());
        readValues(values);
        addFetched(std::move(values));
        ++n;
    }
    if (n < max) {
        setFetchedAll(true);
        query_->finish();
    }
    return n;
}

int Query::readForward(const std::function<void()>& columns, const std::function<void(QVariantList&)>& row)
{
    close();
    runSelect();
    struct Finish {
        QSqlQuery* q;
        ~Finish() { q->finish(); }
    } finish{query_.get()};
    if (columns)
        columns();
    QVariantList values(dataFieldCount());
    int n = 0;
    while (query_->next()) {
        readValues(values);
        row(values);
        ++n;
    }
    return n;
}

void Query::doClose()
{
    if (query_)
        query_->finish();
}

void Query::requireUpdateTable() const
{
    if (updateTable_.isEmpty() || !connection_)
        throw DbError(DbError::Kind::Other, QStringLiteral("Estes dados são somente para leitura."), sql_);
}

bool Query::isTableColumn(const QString& name)
{
    if (tableColumns_.isEmpty())
        tableColumns_ = connection_->columnNames(updateTable_);
    return tableColumns_.contains(name.toUpper());
}

QStringList Query::keyColumns()
{
    if (!keyFields_.isEmpty())
        return keyFields_;
    QStringList keys = connection_->primaryKey(updateTable_);
    if (keys.isEmpty()) {
        // Without a key the row is identified by all its original values.
        for (int i = 0; i < dataFieldCount(); ++i) {
            const Field& f = field(i);
            if (f.type() != FieldType::Blob && f.type() != FieldType::Memo && isTableColumn(f.name()))
                keys << f.name().toUpper();
        }
    }
    return keys;
}

QString Query::whereKey(const QVariantList& values, QVariantList& binds)
{
    QStringList parts;
    for (const QString& k : keyColumns()) {
        const Field* f = findField(k);
        if (!f)
            throw DbError(DbError::Kind::Other, QStringLiteral("O campo chave '%1' não está nos dados.").arg(k), sql_);
        const QVariant v = values.at(f->index());
        if (Field::isBlank(v)) {
            parts << k + QStringLiteral(" IS NULL");
        } else {
            parts << k + QStringLiteral("=?");
            binds << v;
        }
    }
    if (parts.isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("Não há chave para localizar o registro."), sql_);
    return parts.join(QStringLiteral(" AND "));
}

// The condition that the column of `f` still holds `original`, null-safe. On SQLite
// dates, times and booleans were converted when read, and money rounded: both sides
// are brought to the same form there, so that an untouched row always matches.
QString Query::stillHolds(const Field& f, const QVariant& original, QVariantList& binds)
{
    const QString col = f.name().toUpper();
    if (Field::isBlank(original))
        return col + QStringLiteral(" IS NULL");
    binds << original;
    if (connection_->backend() == Backend::SQLite) {
        switch (f.type()) {
        case FieldType::Date:
            return QStringLiteral("date(%1) = date(?)").arg(col);
        case FieldType::DateTime:
            return QStringLiteral("datetime(%1) = datetime(?)").arg(col);
        case FieldType::Time:
            return QStringLiteral("time(%1) = time(?)").arg(col);
        case FieldType::Currency:
            return QStringLiteral("round(%1, 4) = ?").arg(col);
        default:
            break;
        }
    }
    return col + QStringLiteral(" = ?");
}

QVariant Query::bound(const Field& f, const QVariant& v) const
{
    if (f.type() == FieldType::Currency && !Field::isBlank(v))
        return roundMoney(Field::toDouble(v));
    return v;
}

void Query::doInsert(QVariantList& values)
{
    if (cachedUpdates_)
        return;
    requireUpdateTable();
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < dataFieldCount(); ++i) {
        const Field& f = field(i);
        if (Field::isBlank(values.at(i)) || !isTableColumn(f.name()))
            continue;
        cols << f.name();
        marks << QStringLiteral("?");
        binds << bound(f, values.at(i));
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(updateTable_)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(updateTable_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    connection_->exec(sql, binds);
    // Keys the database generated are read back into the row, and the declared
    // defaults of the columns left empty, so that the row held here is the row stored.
    if (const Schema* schema = connection_->schema()) {
        if (const TableDef* t = schema->findTable(updateTable_)) {
            for (const ColumnDef& c : t->columns()) {
                const Field* f = findField(c.name);
                if (!f || f->kind() != Field::Kind::Data || !Field::isBlank(values.at(f->index())))
                    continue;
                if (c.type == ColType::AutoInc)
                    values[f->index()] = connection_->lastInsertId(updateTable_, c.name);
                else if (!c.defaultValue.isEmpty())
                    values[f->index()] = defaultValueOf(c);
            }
        }
    }
}

void Query::doUpdate(const QVariantList& before, QVariantList& after)
{
    if (cachedUpdates_)
        return;
    requireUpdateTable();
    // The row is written only where it still holds what was read of the columns
    // this edit changes: an edit another workstation posted meanwhile is refused,
    // never overwritten.
    QStringList sets, unchanged;
    QVariantList binds, checks;
    for (int i = 0; i < dataFieldCount(); ++i) {
        if (before.at(i) == after.at(i) && Field::isBlank(before.at(i)) == Field::isBlank(after.at(i)))
            continue;
        const Field& f = field(i);
        if (!isTableColumn(f.name()))
            continue;
        sets << f.name() + QStringLiteral("=?");
        binds << bound(f, after.at(i));
        if (f.type() != FieldType::Blob)
            unchanged << stillHolds(f, before.at(i), checks);
    }
    if (sets.isEmpty())
        return;
    QString where = whereKey(before, binds);
    binds << checks;
    if (!unchanged.isEmpty())
        where += QStringLiteral(" AND ") + unchanged.join(QStringLiteral(" AND "));
    const int n = connection_->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(updateTable_, sets.join(QLatin1Char(',')), where), binds);
    if (n == 0)
        throw DbError::ofKind(DbError::Kind::Conflict, sql_, QStringLiteral("UPDATE %1: nenhuma linha").arg(updateTable_));
}

void Query::doDelete(const QVariantList& values)
{
    if (cachedUpdates_)
        return;
    requireUpdateTable();
    // Removed only as it was read: a row another workstation changed stays.
    QVariantList binds;
    QStringList where{whereKey(values, binds)};
    const QStringList keys = keyColumns();
    for (int i = 0; i < dataFieldCount(); ++i) {
        const Field& f = field(i);
        if (f.type() != FieldType::Blob && !keys.contains(f.name().toUpper()) && isTableColumn(f.name()))
            where << stillHolds(f, values.at(i), binds);
    }
    const int n = connection_->exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(updateTable_, where.join(QStringLiteral(" AND "))), binds);
    if (n == 0)
        throw DbError::ofKind(DbError::Kind::Conflict, sql_, QStringLiteral("DELETE %1: nenhuma linha").arg(updateTable_));
}

} // namespace nvx::db
