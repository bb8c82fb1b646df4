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

} // namespace nvx::receivables
