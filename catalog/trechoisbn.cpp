/*
 * Builds the SQL text of the indexes on ISBN slices and of the conditions that search them. Index
 * and condition both take their expression from TrechoIsbn, because a database uses an expression
 * index only when the query repeats the indexed expression.
 */
#include "catalog/trechoisbn.h"

namespace nvx::catalog {

QString TrechoIsbn(db::Backend backend, int posicao)
{
    // SQLite compares the slice under the column's own collation; PostgreSQL, whose
    // citext compares lower-cased texts, indexes the lower-cased slice.
    return backend == db::Backend::PostgreSQL
               ? QStringLiteral("lower(substr(ISBN1::text, %1, %2))").arg(posicao).arg(kTamanhoTrecho)
               : QStringLiteral("substr(ISBN1, %1, %2) COLLATE NVXCI").arg(posicao).arg(kTamanhoTrecho);
}

QString TrechoIsbnEm(db::Backend backend, int posicao, const QString& marcas)
{
    return TrechoIsbn(backend, posicao) + QStringLiteral(" in (") + marcas + QLatin1Char(')');
}

QString NomeIndiceTrechoIsbn(int posicao)
{
    return QStringLiteral("LIVROS_ISBN1_T%1").arg(posicao);
}

QString CriaIndiceTrechoIsbn(db::Backend backend, int posicao)
{
    // PostgreSQL's syntax wants an indexed expression in parentheses of its own: position 2 there
    // ends in ON LIVROS ((lower(substr(ISBN1::text, 2, 9)))).
    const QString expressao = backend == db::Backend::PostgreSQL ? QLatin1Char('(') + TrechoIsbn(backend, posicao) + QLatin1Char(')')
                                                                 : TrechoIsbn(backend, posicao);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON LIVROS (%2)").arg(NomeIndiceTrechoIsbn(posicao), expressao);
}

} // namespace nvx::catalog
