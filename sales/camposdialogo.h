#pragma once
#include <QStringList>

class QFormLayout;
class QLineEdit;
class QTableView;
class QWidget;

namespace nvx::db {
class DataSet;
}
namespace nvx::core {
class TFrmPerg;
}

// Pieces the small order dialogs are built of.
namespace nvx::sales {

// A read-only grid named "Grid" over `ds` with the columns given; clicking a row makes
// it the dataset's current row.
QTableView* GradeDialogo(QWidget* pai, nvx::db::DataSet* ds, const QStringList& campos, const QStringList& titulos);
// A line edit named `nome`, at most `maximo` characters when above 0.
QLineEdit* LinhaDialogo(QWidget* pai, const char* nome, int maximo = 0);
// The dialog laid out as a form of captioned rows above its OK/Cancel panel.
QFormLayout* FormularioDialogo(nvx::core::TFrmPerg& f);

} // namespace nvx::sales
