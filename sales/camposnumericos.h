#pragma once
class QLineEdit;
class QString;
class QWidget;

namespace nvx::sales {

// The number and date fields of the order dialogs: line edits that show a value with
// the program's decimal separator and read it back.

// A field named `nome` under `pai`, right-aligned.
QLineEdit* CriaCampoNumero(QWidget* pai, const char* nome);
// The value typed; 0 for an empty field or a text that is not a number.
double ValorCampo(const QLineEdit* campo);
// Shows `valor` with `casas` decimals; the field reads back the exact value until
// its text is changed.
void MostraValor(QLineEdit* campo, double valor, int casas);

} // namespace nvx::sales
