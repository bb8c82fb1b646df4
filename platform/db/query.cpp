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

bool blank(const QVariant& v)
{
    return Field::isBlank(v);
}

} // namespace

Query::Query(Connection* connection) : connection_(connection) {}

Query::~Query()
{
    close();
}

void Query::setConnection(Connection* c)
{
    close();
    query_.reset();
    prepared_ = false;
    tableColumns_.clear();
    connection_ = c;
}

void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
    parsed_ = ParsedSql::parse(sql);
    paramValues_ = QVariantList(parsed_.names.size());
    prepared_ = false;
    tableColumns_.clear();
    if (!updateTableSet_)
        updateTable_ = singleTableOf(sql);
}

void Query::sqlAdd(const QString& line)
{
    setSql(sql_.isEmpty() ? line : sql_ + QLatin1Char('\n') + line);
}

void Query::setParam(const QString& name, const QVariant& value)
{
    const int i = int(parsed_.names.indexOf(name.toUpper()));
    if (i < 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("Parameter '%1' not found").arg(name));
    paramValues_[i] = value;
}

QVariant Query::param(const QString& name) const
{
    const int i = int(parsed_.names.indexOf(name.toUpper()));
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
        throw DbError(DbError::Kind::Connection, QStringLiteral("Connection is not open"), sql_);
    close();
    return connection_->exec(sql_, paramValues_);
}

void Query::prepare()
{
    if (!connection_ || !connection_->isOpen())
        throw DbError(DbError::Kind::Connection, QStringLiteral("Connection is not open"), sql_);
    if (!query_) {
        query_ = std::make_unique<QSqlQuery>(connection_->database());
        // SQLite steps through the rows as they are read; the PostgreSQL client
        // receives the whole result, which leaves the connection free for others.
        query_->setForwardOnly(connection_->backend() == Backend::SQLite);
    }
    if (!prepared_ && !parsed_.occurrences.isEmpty()) {
        if (!query_->prepare(parsed_.text))
            throw DbError::fromSql(query_->lastError(), sql_);
    }
    prepared_ = true;
}

void Query::bindParams()
{
    const QList<int> order = parsed_.bindOrder();
    for (int i = 0; i < order.size(); ++i) {
        const int src = order.at(i);
        query_->bindValue(i, src < paramValues_.size() ? connection_->toDb(paramValues_.at(src)) : QVariant());
    }
}

void Query::doOpen()
{
    prepare();
    bool ok;
    if (parsed_.occurrences.isEmpty()) {
        ok = query_->exec(parsed_.text);
    } else {
        bindParams();
        ok = query_->exec();
    }
    if (!ok) {
        const DbError err = DbError::fromSql(query_->lastError(), sql_);
        query_->finish();
        throw err;
    }
    if (!query_->isSelect()) {
        query_->finish();
        throw DbError(DbError::Kind::Other, QStringLiteral("The statement does not return a result set"), sql_);
    }
    const QSqlRecord rec = query_->record();
    const Schema* schema = connection_->schema();
    const bool sqlite = connection_->backend() == Backend::SQLite;
    std::vector<FieldSpec> specs;
    specs.reserve(size_t(rec.count()));
    convert_.assign(size_t(rec.count()), FieldType::Unknown);
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldType type = fromMetaType(f.metaType().id());
        int size = type == FieldType::String && f.length() > 0 ? f.length() : 0;
        if (schema) {
            const QString table = !updateTable_.isEmpty() ? updateTable_ : f.tableName();
            if (const TableDef* t = table.isEmpty() ? nullptr : schema->findTable(table)) {
                if (const ColumnDef* c = t->findColumn(f.name())) {
                    type = fieldTypeOf(c->type);
                    size = c->type == ColType::Text ? c->size : 0;
                }
            }
        }
        // SQLite hands dates back as text and booleans as numbers.
        if (sqlite && (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Boolean
                       || type == FieldType::Time))
            convert_[size_t(i)] = type;
        specs.push_back(FieldSpec{f.name(), type, size, false});
    }
    setDataFields(specs);
    setFetchedAll(false);
}

int Query::doFetch(int max)
{
    if (!query_)
        return 0;
    const int columns = dataFieldCount();
    int n = 0;
    while (n < max && query_->next()) {
        QVariantList values(slotCount());
        for (int c = 0; c < columns; ++c) {
            QVariant v = query_->value(c);
            const FieldType t = convert_[size_t(c)];
            if (t == FieldType::Time)
                v = blank(v) ? QVariant() : QVariant(QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss")));
            else if (t != FieldType::Unknown)
                v = Field::coerce(v, t, 0);
            values[c] = std::move(v);
        }
        addFetched(std::move(values));
        ++n;
    }
    if (n < max) {
        setFetchedAll(true);
        query_->finish();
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
        throw DbError(DbError::Kind::Other, QStringLiteral("Cannot modify a read-only dataset"), sql_);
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
            throw DbError(DbError::Kind::Other, QStringLiteral("Key field '%1' is not in the dataset").arg(k), sql_);
        const QVariant v = values.at(f->index());
        if (blank(v)) {
            parts << k + QStringLiteral(" IS NULL");
        } else {
            parts << k + QStringLiteral("=?");
            binds << v;
        }
    }
    if (parts.isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("No key to locate the row"), sql_);
    return parts.join(QStringLiteral(" AND "));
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
        if (blank(values.at(i)) || !isTableColumn(f.name()))
            continue;
        cols << f.name();
        marks << QStringLiteral("?");
        binds << values.at(i);
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(updateTable_)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(updateTable_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    connection_->exec(sql, binds);
    // Keys the database generated are read back into the row.
    if (const Schema* schema = connection_->schema()) {
        if (const TableDef* t = schema->findTable(updateTable_)) {
            for (const ColumnDef& c : t->columns()) {
                if (c.type != ColType::AutoInc)
                    continue;
                const Field* f = findField(c.name);
                if (f && f->kind() == Field::Kind::Data && blank(values.at(f->index())))
                    values[f->index()] = connection_->lastInsertId(updateTable_, c.name);
            }
        }
    }
}

void Query::doUpdate(const QVariantList& before, QVariantList& after)
{
    if (cachedUpdates_)
        return;
    requireUpdateTable();
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < dataFieldCount(); ++i) {
        if (before.at(i) == after.at(i) && blank(before.at(i)) == blank(after.at(i)))
            continue;
        const Field& f = field(i);
        if (!isTableColumn(f.name()))
            continue;
        sets << f.name() + QStringLiteral("=?");
        binds << after.at(i);
    }
    if (sets.isEmpty())
        return;
    const QString where = whereKey(before, binds);
    const int n = connection_->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(updateTable_, sets.join(QLatin1Char(',')), where), binds);
    if (n == 0)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."),
                      sql_);
}

void Query::doDelete(const QVariantList& values)
{
    if (cachedUpdates_)
        return;
    requireUpdateTable();
    QVariantList binds;
    const QString where = whereKey(values, binds);
    const int n = connection_->exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(updateTable_, where), binds);
    if (n == 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("Row cannot be located for deletion."), sql_);
}

} // namespace nvx::db
