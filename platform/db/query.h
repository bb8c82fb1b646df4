#pragma once
#include "platform/db/dataset.h"
#include "platform/db/sqlparams.h"
#include <memory>

class QSqlQuery;

namespace nvx::db {

class Connection;
class KeptStatements;

// A dataset over an SQL text on a connection. Parameters are written ":name" in the
// text and given values before opening; rows are fetched as they are needed. When
// the text reads one table (or updateTable is set), posted edits, inserts and
// deletes are written back to it by its primary key; an edit or delete is refused
// (DbError of kind Conflict, nothing written) when another workstation changed the
// row since it was read. Money columns are rounded to their four decimals.
//   Query q(conn);
//   q.setSql("select * from livros where nbook=:nbook");
//   q.setParam("nbook", code);
//   q.open();
class Query : public DataSet {
public:
    explicit Query(Connection* connection = nullptr);
    ~Query() override;

    void setConnection(Connection* c);
    Connection* connection() const { return connection_; }

    // Changing the text closes the dataset and makes new, empty parameters.
    void setSql(const QString& sql);
    QString sql() const { return sql_; }
    void sqlClear() { setSql(QString()); }
    // Adds one line to the text, as screens compose their statements.
    void sqlAdd(const QString& line);

    QStringList paramNames() const { return parsed_.names; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Runs a statement that returns no rows; answers the rows affected.
    int execSql();

    // Reads the rows in one forward pass without keeping them, for a caller that keeps
    // them elsewhere and would otherwise hold every row twice. Runs the statement and
    // defines the fields as open() does, the dataset staying closed (fieldCount() and
    // field(i) describe the columns); calls `columns` once, then `row` with each row's
    // values, one a field and converted as open() converts them, which it may move out.
    // The statement is finished on every way out. Answers the rows read.
    int readForward(const std::function<void()>& columns, const std::function<void(QVariantList&)>& row);

    // The table that posted changes go to; found from the text when not set.
    void setUpdateTable(const QString& table) { updateTable_ = table; updateTableSet_ = !table.isEmpty(); }
    QString updateTable() const { return updateTable_; }
    // Key columns for posting; by default the table's primary key.
    void setKeyFields(const QString& fields);
    // Batch mode: posted edits, inserts and deletes stay in the rows held here and
    // are never written to the database (a result set that screens mark and walk).
    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }

protected:
    void doOpen() override;
    void doClose() override;
    int doFetch(int max) override;
    void doInsert(QVariantList& values) override;
    void doUpdate(const QVariantList& before, QVariantList& after) override;
    void doDelete(const QVariantList& values) override;

private:
    void prepare();
    bool execute();
    void runSelect();
    void readValues(QVariantList& values);
    void bindParams();
    int paramIndex(const QString& name) const;
    void forgetStatement();
    void letGoOfStatement();
    void forgetKeptStatements();
    void defineFields();
    QString stillHolds(const Field& f, const QVariant& original, QVariantList& binds);
    QVariant bound(const Field& f, const QVariant& v) const;
    void requireUpdateTable() const;
    QStringList keyColumns();
    QString whereKey(const QVariantList& values, QVariantList& binds);
    bool isTableColumn(const QString& name);

    Connection* connection_;
    QString sql_;
    ParsedSql parsed_;
    QList<int> bindOrder_; // the parameter bound at each place of the text
    QVariantList paramValues_;
    std::unique_ptr<QSqlQuery> query_;
    bool prepared_ = false;
    // Where a prepared statement goes when this dataset lets it go, and the generation
    // of those kept there it was prepared in.
    std::weak_ptr<KeptStatements> kept_;
    int keptGeneration_ = -1;
    int generation_ = 0; // the connection's schema generation the statement was prepared in
    QString updateTable_;
    bool updateTableSet_ = false;
    bool cachedUpdates_ = false;
    QStringList keyFields_;
    QStringList tableColumns_;
    std::vector<FieldType> convert_;
    // The fields of the last run and the columns the driver described then: the
    // statement run again describes the same columns, whose fields are kept.
    struct Columns;
    std::unique_ptr<Columns> columns_;
};

} // namespace nvx::db
