#pragma once
#include <QString>

class QWidget;

// What the screens that enter a sale's items do alike with items brought in whole:
// the stock test of each, a school list or an earlier order copied into the buffer.
namespace nvx::sales {

// From the current DM->AuxPed row to the last: each item is tested against the
// branch's stock (DISP plus DP less RESERVA; no stock row is no stock). An item that
// does not fit is removed from the order (its amounts out of the header's totals)
// when the company blocks sales without stock and the user is not an administrator,
// after the message; otherwise the user is asked whether to keep it (No removes it).
void ChecaItensSemEstoque();

// The order-copy picker: the chosen order's items loaded into DM->AuxPed for the
// operation `op` (origin "Lista"); for an exit (`saida`) the newly loaded items then
// pass ChecaItensSemEstoque. `comando` names the caller for the picker's placeholder.
// The buffer is left on its first row.
void CopiaItensPedido(QWidget* parent, const QString& op, bool saida, const QString& comando);

// The school book-list picker in selection mode, on the company's institution when set,
// without its include and school-print buttons; the chosen list's number, 0 for none.
int EscolheListaEscolar(QWidget* parent, const QString& comando);

// The product is already in the order's items linked to an earlier movement (NREGANT
// above 0); the buffer stays on its row.
bool ProdutoVinculadoNoPedido(const QString& nbook);

} // namespace nvx::sales
