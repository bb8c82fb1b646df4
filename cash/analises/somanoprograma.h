#pragma once
#include "cash/filtrovendas/filtrovendas.h"

#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
class ForwardRow;
}

namespace nvx::cash {

// What the reports that sum their items in the program share (one pass over the
// period's items instead of the engine's sort of them all).

// The headers of a period's kind (`filtro`, with a period) walked in order number:
// `de` is the FROM item for CTR and `faixa` bounds CTR.NPED to the order numbers
// the period's dates hold (read from the date index alone), to be joined by AND to
// the kind's own condition. On SQLite the items of consecutive orders lie together,
// so their rows are then read front to back instead of hopping by date (about half
// the time over a year), and a grouping by CTR.NPED needs no sort. PostgreSQL keeps
// its own plan: `de` is CTR and `faixa` empty.
struct PedidosEmOrdem {
    QString de;
    FragmentoSql faixa;
};
PedidosEmOrdem PedidosDoPeriodoEmOrdem(const db::Connection& conn, const FiltroVendas& filtro);

// A list of codes bound as one parameter, for a statement that reads the rows of
// the codes a report found (its products, customers, salespeople) in one go: the
// text is the FROM item `J` with the columns J.N (the code's place in the list, from
// 0) and J.VALUE (the code), on each engine's JSON table function, so the statement
// is the same however many codes it takes.
QString TabelaDeCodigos(const db::Connection& conn, const QString& parametro);

// The value of that parameter: the codes as a JSON array.
QString ValorDosCodigos(const QStringList& codigos);

// A money column of a row read forward, in ten-thousandths (Currency::raw); 0 when null.
qint64 DinheiroLido(const db::ForwardRow& r, int coluna);

} // namespace nvx::cash
