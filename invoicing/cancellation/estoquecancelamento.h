#pragma once
#include <QString>

namespace nvx::sales {
class EstoqueLancamento;
}

namespace nvx::invoicing {

// The stock of one cancelled item moved back: every column by exactly minus what the
// posting moved for it (the movement of the operation's own code, the item's earlier
// operation, the operation's direction and party), gathered in `estoque` for the
// reversal to write with one update per product. `tipoCF` is the party kind ("CL",
// "FF", "FI"); `qtde` the item's quantity (positive).
void CancEstoque(sales::EstoqueLancamento& estoque, const QString& vOp, const QString& vOpAnt, const QString& es,
                 const QString& tipoCF, const QString& cliforn, const QString& nbook, const QString& vDi, int vqtde);

} // namespace nvx::invoicing
