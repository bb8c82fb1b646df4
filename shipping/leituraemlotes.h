#pragma once
// Reading the rows of many keys at once, a few hundred bound keys a statement.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

// Runs `sql`, whose "%1" takes a list of bound values, for every value of `chaves`,
// a few hundred at a time on the data module's connection, handing each row read to
// `linha`.
void LeEmLotes(const QString& sql, const QList<QVariant>& chaves, const std::function<void(nvx::db::DataSet&)>& linha);

} // namespace nvx::shipping
