#pragma once
// The stamps of a file's instalments in blocks of bound keys: one statement per block
// rather than one per instalment.
#include <QString>
#include <QVariantList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// Updates the MOVFIN rows `nregs` and answers how many it changed: "update movfin set
// <set> [, <coluna> = the key's own value of `porChave`] where <the key> and
// (<condicao>)", `set` binding `valoresSet` and `condicao` binding `valoresCondicao`.
// One statement per block of bound keys.
qint64 AtualizaMovfin(db::Connection& conexao, const QString& set, const QVariantList& valoresSet,
                      const std::vector<qint64>& nregs, const QString& condicao, const QVariantList& valoresCondicao,
                      const QString& coluna = {}, const std::vector<QString>& porChave = {});

// The keys as a PostgreSQL array literal ("{1,2,3}"), bound as one value and cast to
// bigint[] by the statement.
QString ArrayDeChaves(const std::vector<qint64>& chaves);

// For statements over a block of rows written by hand: "?,?,..." for the keys, and
// "case <chave> when ? then ? ... end" giving each key its value, their values appended
// to `valores` in the order of the text. On PostgreSQL each value of the case is cast
// to `tipo` when one is given (a bound value there is text until told otherwise).
// The values follow the order of the calls: one call per statement, in text order.
QString ChavesDoBloco(const QVariantList& chaves, QVariantList& valores);
QString CasoPorChave(db::Connection& conexao, const QString& chave, const QVariantList& chaves,
                     const QVariantList& porChave, QVariantList& valores, const QString& tipo = {});

} // namespace nvx::receivables
