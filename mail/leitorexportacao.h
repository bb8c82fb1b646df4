#pragma once
// The rows an export reads: one statement stepped through once, its columns by name,
// each value converted as the datasets convert it.
#include "platform/base/currency.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace nvx::db {
class Connection;
}

namespace nvx::mail {

class LeitorExportacao {
public:
    // Runs `sql` with the positional values; raises the database's error.
    LeitorExportacao(db::Connection& conexao, const QString& sql, const QVariantList& valores = {});
    LeitorExportacao(const LeitorExportacao&) = delete;
    LeitorExportacao& operator=(const LeitorExportacao&) = delete;

    bool proxima() { return q_.next(); }

    // The columns by name (a literal: its address is the key); a null value is an
    // empty text, zero or an invalid date.
    bool nulo(const char* coluna);
    QString texto(const char* coluna); // trimmed
    qint64 inteiro(const char* coluna);
    double real(const char* coluna);
    Currency moeda(const char* coluna);
    QDate data(const char* coluna);

private:
    QVariant valor(const char* coluna);

    QSqlQuery q_;
    QHash<const char*, int> indices_;
};

} // namespace nvx::mail
