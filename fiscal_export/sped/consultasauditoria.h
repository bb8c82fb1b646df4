#pragma once
#include "fiscal_export/sped/tauditoriapedido.h"

#include <QString>

class QSqlQuery;

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The pieces of SQL the order audit reads its items with, whether it reads one order
// or a whole period at once; the item table is aliased MOV.

// The columns of SomaItens: the count, the six sums and the count of negative items.
QString ColunasSomaItens();
// SomaItens from the query's current row, its columns starting at `primeira`.
SomaItens LeSomaItens(const QSqlQuery& q, int primeira);

// An item without CST, CFOP or NCM.
QString CondicaoItemIncompleto();
// An entry item whose discount never reached its unit price, of a quantity other than 0.
QString CondicaoPrecoEntrada();

// What the audit needs of every regular invoice of the run's period that block C
// reports (NF-e, NFC-e and paper invoices, entries and exits, of the run's branch
// unless grouped), in the order of their numbers: a few grouped queries over the
// period, not a round of queries per document.
QList<DadosPedido> LeDocumentosDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado);

} // namespace nvx::fiscal_export
