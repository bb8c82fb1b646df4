#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::stock {

// The count column of CTG for the place and the sheet (1 or 2): "LJ", "LJ2", "DEP" or "DEP2".
QString ColunaContagem(bool deposito, int folha);

// Adds `qtde` (negative to take back) to the product's count of the place and sheet
// in the branch: the row is made on the first count and the count moves in the
// statement, so workstations counting the same product at once lose nothing.
void SomaContagem(db::Connection& conn, const QString& filial, const QString& nbook, bool deposito, int folha, int qtde);

// One count entry at the working branch in one transaction: the quantity added to the
// count as above and, when `local` is not empty, the product's shelf location written
// on its stock row (created with every quantity 0 when missing, never a second one).
void IncluiContagem(db::Connection& conn, const QString& nbook, const QString& di, bool deposito, int folha, int qtde,
                    const QString& local);

} // namespace nvx::stock
