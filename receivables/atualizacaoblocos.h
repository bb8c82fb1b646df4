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

// Runs `sql` over `nregs` in blocks and answers the rows it changed, summed. In
// `sql`, "%1" stands for the block's keys and, when `porChave` is given (a value for
// each key), "%2" for "case nreg when key then value ... end". The values bound are
// `antes`, then those of the case, then the keys, then `depois`.
qint64 AtualizaEmBlocos(db::Connection& conexao, const QString& sql, const QVariantList& antes,
                        const std::vector<qint64>& nregs, const QVariantList& depois,
                        const std::vector<QString>& porChave = {});

// For statements over a block of rows written by hand: "?,?,..." for the keys, and
// "case <chave> when ? then ? ... end" giving each key its value, their values appended
// to `valores` in the order of the text. On PostgreSQL each value of the case is cast
// to `tipo` when one is given (a bound value there is text until told otherwise).
// The values follow the order of the calls: one call per statement, in text order.
QString ChavesDoBloco(const QVariantList& chaves, QVariantList& valores);
QString CasoPorChave(db::Connection& conexao, const QString& chave, const QVariantList& chaves,
                     const QVariantList& porChave, QVariantList& valores, const QString& tipo = {});

} // namespace nvx::receivables
