#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

// Shared routine unit Bib, theme "new codes": the code proposed for a record being
// created. Each proposal is the highest code of its series plus one, and it is taken
// for good: the last code handed out in each series is kept in PROXCOD and moved
// under the lock of its row, so two workstations asking at once never get the same
// code (a code handed out and never saved is simply skipped). Inside a caller's
// transaction the series stays locked until that transaction ends.
//
// Codes that are not numeric where a number is expected (letters at the top of a
// series) make the call throw std::invalid_argument; nothing is taken then.
namespace Bib {

// The next book code: six digits, the series being the first digit, tried from 0
// upwards; a series is full when its highest code ends in "99999". Throws
// std::runtime_error when all ten are full.
QString ProximoNbook();
// The same on a connection of its own (a thread other than the program's).
QString ProximoNbook(nvx::db::Connection& conexao);

// `quantos` consecutive book codes of one series, taken in one step (a batch of new
// products), in the order of ProximoNbook. Throws std::runtime_error when no series
// has room for all of them.
QStringList ReservaNbooks(nvx::db::Connection& conexao, int quantos);

// The next product code of three letters and three digits ("ABC001" ... "ABC999")
// for the author's letters: above every such code with digits in the last three
// places; empty when the letters' series is used up (the caller then takes
// ProximoNbook).
QString ProximoNbookLetras(const QString& letras);
QString ProximoNbookLetras(nvx::db::Connection& conexao, const QString& letras);

// The next customer code of the working branch's series (the branch number without
// leading zeros followed by five digits), or of the overflow series "99" (seven
// characters) when that code already belongs to a customer or the branch's series is
// used up.
QString ProximoCodigoCliente();
// For a run that creates many customers and has already taken one code through
// ProximoCodigoCliente (which brings the counter up to the series' highest code): the
// next code of the branch's series taken by one statement that moves the counter and
// answers it. Empty, with the counter left as it was, when that code is already held
// or would leave the series; the caller then takes ProximoCodigoCliente.
QString CodigoClienteSeguinte(nvx::db::Connection& conexao);
// The same for `quantos` consecutive codes taken by one statement: the first of them;
// empty, with the counter left as it was, when any of them is already held or would
// leave the series.
QString CodigosClienteSeguintes(nvx::db::Connection& conexao, int quantos);
// The last `quantos` codes a run took up to `ultimo` and did not use given back to the
// counter, when it still stands at `ultimo` (in the transaction that took them, whose
// lock keeps it there).
void DevolveCodigosCliente(nvx::db::Connection& conexao, const QString& ultimo, int quantos);

// The next code of kind "C" or "F" in the working branch's series; when the series is
// full, the highest code of the kind that is not above "9" in text order, plus one.
QString ProximoCodigoCliforn(const QString& tipo);
QString ProximoCodigoCliforn(nvx::db::Connection& conexao, const QString& tipo);

// The next code of a store-credit customer: a whole number without leading zeros,
// above both its counter and the highest customer code made of digits only (codes
// with letters, such as a series "AB0001", are ignored).
QString ProximoCodigoCrediarista(nvx::db::Connection& conexao);

// The next code of a two-character series of kind "C" or "F": the series followed by
// four digits, above both the counter of the series and the highest six-character
// code of the kind in it. A full supplier series moves on to the next prefix (after
// "80" comes "81"); a full customer series, and the last supplier prefix "99" full,
// throw std::runtime_error naming the series, since a fifth digit would leave the
// six-character scheme.
QString ProximoCodigoSerie(nvx::db::Connection& conexao, const QString& tipo, const QString& serie);

// After the user confirms, the next in-house EAN-13: "979", the installation code
// (BASE.CODIGO) right-aligned in 4 digits with "0", a five-digit sequence and the
// check digit. Empty when the user declines. Throws std::runtime_error when the
// sequence is used up.
QString GeraCodigoBarras();
// The same code without asking, taken from the counter of the installation's series.
QString ProximoCodigoBarras();

// Locks the counter row of a series (created at 0 when missing) for the rest of the
// caller's transaction and answers its last number. Two workstations serialise on
// it: the second waits until the first commits or rolls back (or until the
// lock-wait limit). Throws std::logic_error outside a transaction, where the lock
// would end at once.
qint64 TravaSerie(nvx::db::Connection& conexao, const QString& serie);

// The next row number of a table whose key the program numbers itself (CREDCL.NREG;
// the counter is named after the table, so one such column per table):
// above both the counter of the table and its highest key, taken for good.
qint64 ProximoRegistro(nvx::db::Connection& conexao, const QString& tabela, const QString& coluna);
// `quantos` consecutive row numbers taken in one step; answers the first of them.
qint64 ReservaRegistros(nvx::db::Connection& conexao, const QString& tabela, const QString& coluna, int quantos);
// For a run that has already taken a row number of the table through ProximoRegistro:
// the next one taken by one statement that moves the counter and answers it; 0, with
// the counter left as it was, when some row already holds it (the caller then takes
// ProximoRegistro).
qint64 RegistroSeguinte(nvx::db::Connection& conexao, const QString& tabela, const QString& coluna);
// The same for `quantos` consecutive numbers taken by one statement: the first of them;
// 0, with the counter left as it was, when some row already holds any of them.
qint64 RegistrosSeguintes(nvx::db::Connection& conexao, const QString& tabela, const QString& coluna, int quantos);
// The last `quantos` numbers a run took up to `ultimo` and did not use given back to the
// counter, when it still stands at `ultimo` (in the transaction that took them).
void DevolveRegistros(nvx::db::Connection& conexao, const QString& tabela, qint64 ultimo, int quantos);

// The next number of a series that rows written before the counter existed also use:
// above both the counter of `serie` and what `maiorUsado` reads (under the counter's
// lock), and never below `primeiro`; taken for good.
qint64 ProximoNumeroSerie(nvx::db::Connection& conexao, const QString& serie,
                          const std::function<qint64(nvx::db::Connection&)>& maiorUsado, qint64 primeiro = 1);
// `quantos` consecutive numbers of such a series taken in one step, as
// ProximoNumeroSerie takes one; answers the first of them.
qint64 ReservaNumerosSerie(nvx::db::Connection& conexao, const QString& serie,
                           const std::function<qint64(nvx::db::Connection&)>& maiorUsado, qint64 primeiro, int quantos);

} // namespace Bib
