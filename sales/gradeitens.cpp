/*
 * Builds the item grid and ties its current row to the item buffer. Selecting a row moves the
 * buffer first, so `altera`, called without arguments, finds the item to change there.
 */
#include "sales/gradeitens.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QTableView>

namespace nvx::sales {

QTableView* CriaGradeItens(QWidget* pai, const QStringList& campos, const QStringList& titulos,
                           std::function<void()> altera)
{
    using core::DM;
    auto* g = new QTableView(pai);
    g->setObjectName(QStringLiteral("Grid"));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (DM) {
        auto* modelo = new db::DataSetModel(&DM->AuxPed, g);
        modelo->setColumns(campos, titulos);
        g->setModel(modelo);
        // Connected after setModel, which creates the selection model. View rows count from 0 and
        // records from 1, so row 0 is record 1.
        QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g, [](const QModelIndex& atual) {
            if (atual.isValid() && DM)
                DM->AuxPed.setRecNo(atual.row() + 1);
        });
    }
    QObject::connect(g, &QTableView::doubleClicked, g, [altera] { altera(); });
    auto* enter = new QAction(g);
    // Return is the main key and Enter the keypad's. The widget context limits both to the grid
    // having the focus, leaving them free elsewhere in the window.
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    enter->setShortcutContext(Qt::WidgetShortcut);
    g->addAction(enter);
    QObject::connect(enter, &QAction::triggered, g, [altera] { altera(); });
    return g;
}

} // namespace nvx::sales
