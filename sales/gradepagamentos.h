#pragma once
#include <QStringList>

class QTableView;
class QWidget;

namespace nvx::sales {

// The grid "Grid" over the payment buffer DM->AxPgto in which the finalisation
// dialogs show and correct the instalments. Each cell edit is posted at once; a row
// the buffer's handlers refuse is left as it was (a silent abort shows nothing,
// another error its message). The columns in `somenteLeitura` cannot be edited;
// moving to a row in the grid makes it the buffer's current row.
QTableView* CriaGradePagamentos(QWidget* pai, const QStringList& campos, const QStringList& titulos,
                                const QStringList& somenteLeitura);

} // namespace nvx::sales
