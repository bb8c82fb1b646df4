#pragma once

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace nvx::core {

// The components the screens build in code, named as the screens and their tests
// know them. Texts are UTF-8.

// A button with its glyph number in "Tag" (0: none) and its hint.
QPushButton* CriaBotao(QWidget* pai, const char* nome, const char* texto, int tag = 0, const char* dica = nullptr);
QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto = "");

// Every letter typed (or pasted) into the edit shows in upper case.
void Maiusculas(QLineEdit* edit);
// The same in lower case (e-mail addresses); answers the edit.
QLineEdit* Minusculas(QLineEdit* edit);

// The value of a right of the logged-in user (a boolean column of DM->US, the
// logged-in user's row); false when no user row is open or no such column exists.
bool DireitoUsuario(const char* coluna);

} // namespace nvx::core
