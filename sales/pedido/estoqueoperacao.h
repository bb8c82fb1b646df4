#pragma once
#include <QString>

// How an operation moves the stock row (ESTOQUE) of a product in a branch. The change
// of each quantity column is worked out once, as a pure function of the operation,
// and applied by one UPDATE that adds to the stored values, so that workstations
// posting at once never lose each other's movements.
namespace nvx::sales {

// The change of each column per unit moved (multiply by the quantity). `nada` for
// the operations that never touch stock.
struct DeltasEstoque {
    int disp = 0, dp = 0, exame = 0, ev = 0, consig = 0, qtped = 0, reserva = 0;
    bool nada = false;
    bool operator==(const DeltasEstoque&) const = default;
};

// `op` the operation code, `opAnt` the earlier operation the item settles (may be
// empty), `es` the direction ("E" or "S"), `tipoCF` the party kind ("CL", "FF",
// "FI") and `cliforn` the party ("DP" is the deposit).
DeltasEstoque MovimentoEstoque(const QString& op, const QString& opAnt, const QString& es, const QString& tipoCF,
                               const QString& cliforn);

// Moves the product's stock row in the branch by `qtde` for operation `op`, with the
// direction and party kind of the operation context and the party of the header
// buffer (DM->AuxCtr). A missing row is created with every quantity 0; QTPED and
// RESERVA never go below 0. DTATU, ATUALIZAR "S" and DI are stamped, the row's
// marketplace columns cleared, and a purchase or consignment entry of a product
// with no available stock marks it for the catalog export. One step (a savepoint
// inside the caller's transaction); a failure raises.
void AtualizaEstoque(const QString& nbook, const QString& op, const QString& opAnt, const QString& di,
                     const QString& filial, int qtde);

} // namespace nvx::sales
