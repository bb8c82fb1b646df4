#pragma once
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace nvx::db {
class DataSet;
}

namespace nvx::core {

// The components the screens build in code, named as the screens and their tests
// know them. Texts are UTF-8.

// A button with its glyph number in "Tag" (0: none) and its hint.
QPushButton* CriaBotao(QWidget* pai, const char* nome, const char* texto, int tag = 0, const char* dica = nullptr);
QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto = "");
// The small button beside a code field that opens its picker ("&E", "&C").
QToolButton* CriaBotaoSeletor(QWidget* pai, const char* nome, const char* texto, const char* dica);
// The same placed at `lugar`, made wider when its text is longer: a caption runs on
// to the right rather than be cut.
QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto, const QRect& lugar);

// A read-only grid named "Grid" over `ds` with the columns given, whole rows
// selected; clicking a row makes it the dataset's current row.
QTableView* CriaGradeLista(QWidget* pai, nvx::db::DataSet* ds, const QStringList& campos, const QStringList& titulos);

// Each page of `abas` scrolls when the window is lower or narrower than what the
// page holds: its layout moves into a scroll area that fills the page, so the page
// itself (what the screen shows, hides and selects) stays the same widget.
void RolaPaginas(QTabWidget* abas);

// The grid's columns over a dataset as wide as their title and a typical value of
// their field: whole prices, dates, names up to 28 letters (fewer when the field is
// shorter); set again whenever the grid's columns change, except where the screen
// gave a column a width of its own. Before its dataset first opens a column has the
// room of a name. The grid's model is a DataSetModel, or an identity proxy over one.
void LarguraColunas(QTableView* grade);

// Every letter typed (or pasted) into the edit shows in upper case.
void Maiusculas(QLineEdit* edit);
// The same in lower case (e-mail addresses); answers the edit.
QLineEdit* Minusculas(QLineEdit* edit);

// Enter in the edit runs `handler`, its failures going to the application-wide handler.
void AoEnter(QLineEdit* edit, std::function<void()> handler);

// The value of a right of the logged-in user (a boolean column of DM->US, the
// logged-in user's row); false when no user row is open or no such column exists.
bool DireitoUsuario(const char* coluna);

} // namespace nvx::core
