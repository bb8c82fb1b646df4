#pragma once

class QFormLayout;
class QLineEdit;
class QWidget;

namespace nvx::core {
class TFrmPerg;
}

// Pieces the small order dialogs are built of.
namespace nvx::sales {

// A line edit named `nome`, at most `maximo` characters when above 0.
QLineEdit* LinhaDialogo(QWidget* pai, const char* nome, int maximo = 0);
// The dialog laid out as a form of captioned rows above its OK/Cancel panel.
QFormLayout* FormularioDialogo(nvx::core::TFrmPerg& f);

} // namespace nvx::sales
