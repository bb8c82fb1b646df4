#pragma once
#include <QStringList>
#include <functional>

class QTableView;
class QWidget;

namespace nvx::sales {

// The grid "Grid" of the order screen and the store-credit sale over the item buffer
// DM->AuxPed (no model while there is no data module), whole rows selected: moving to
// a row makes it the buffer's current row, and a double click or Enter on the grid
// calls `altera`, the change of the current item.
QTableView* CriaGradeItens(QWidget* pai, const QStringList& campos, const QStringList& titulos,
                           std::function<void()> altera);

} // namespace nvx::sales
