#pragma once
#include "catalog/fichaproduto.h"

#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// The monthly sales value of one customer (or, with an empty code, of the whole
// company) over every branch, in the server's year `ano` and the four before it;
// the first column is the first of those years with sales. Cells "###,##0.00".
catalog::HistoricoVendas LeHistoricoCliente(db::Connection& conn, const QString& cliente, int ano);

} // namespace nvx::cash
