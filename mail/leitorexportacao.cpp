#include "mail/leitorexportacao.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"

#include <QSqlError>
#include <QSqlRecord>
#include <stdexcept>

namespace nvx::mail {

LeitorExportacao::LeitorExportacao(db::Connection& conexao, const QString& sql, const QVariantList& valores)
    : q_(conexao.database())
{
    // Forward-only on the file engine, which then steps through the rows as they are
    // read. The server engine's driver would read such a statement row by row and lose
    // it to any other statement run meanwhile on the connection (a repaint between
    // records may run one): there the statement's rows come whole, which the callers
    // keep small (a block of orders, one register table).
    q_.setForwardOnly(conexao.backend() != db::Backend::PostgreSQL);
    if (!q_.prepare(sql))
        throw conexao.failure(q_.lastError(), sql);
    for (const QVariant& v : valores)
        q_.addBindValue(conexao.toDb(v));
    if (!q_.exec())
        throw conexao.failure(q_.lastError(), sql);
}

QVariant LeitorExportacao::valor(const char* coluna)
{
    auto it = indices_.constFind(coluna);
    if (it == indices_.constEnd()) {
        const int i = q_.record().indexOf(QLatin1String(coluna));
        if (i < 0)
            throw std::logic_error(std::string("export column not selected: ") + coluna);
        it = indices_.insert(coluna, i);
    }
    return q_.value(*it);
}

bool LeitorExportacao::nulo(const char* coluna)
{
    return db::Field::isBlank(valor(coluna));
}

QString LeitorExportacao::texto(const char* coluna)
{
    const QVariant v = valor(coluna);
    return db::Field::isBlank(v) ? QString() : v.toString().trimmed();
}

qint64 LeitorExportacao::inteiro(const char* coluna)
{
    const QVariant v = valor(coluna);
    return db::Field::isBlank(v) ? 0 : db::Field::toInt(v);
}

double LeitorExportacao::real(const char* coluna)
{
    const QVariant v = valor(coluna);
    return db::Field::isBlank(v) ? 0.0 : db::Field::toDouble(v);
}

Currency LeitorExportacao::moeda(const char* coluna)
{
    return Currency::fromDouble(real(coluna));
}

QDate LeitorExportacao::data(const char* coluna)
{
    const QVariant v = valor(coluna);
    return db::Field::isBlank(v) ? QDate() : db::Field::toDate(v);
}

} // namespace nvx::mail
