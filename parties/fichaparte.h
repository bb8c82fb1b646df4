#pragma once
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QObject;
class QStackedWidget;
class QTableView;
class QWidget;

namespace nvx::core {
class TFrmManPageControl;
}

namespace nvx::db {
class DataSet;
}

// Pieces shared by the party registries.
namespace nvx::parties {

// A button whose handler's failures go to the application-wide handler, as every
// event handler's do.
void LigaBotao(QAbstractButton* botao, std::function<void()> handler);

// `acao` run each time the focus moves from `campo` to another control of its window
// (not when a list drops down or another window comes up), its failures going to the
// application-wide handler, for as long as the answer lives: the screen keeps it
// among its members, so that nothing runs once the screen is being destroyed.
std::unique_ptr<QObject> AoSair(QWidget* campo, std::function<void()> acao);

// `campo` put on `pai` at (x, y + 16) with the label `rotulo` above it at (x, y), the
// label as wide as the field or, when longer, as its text;
// answers the field.
QWidget* ComRotulo(QWidget* pai, int x, int y, const char* rotulo, QWidget* campo, int largura);

// The two pages of a tab over rows that hang on the party: in `pc` (made on `tab`)
// the list page `lista` with the three verbs "&Incluir", "&Alterar" and "&Excluir"
// (buttons named by `botoes`), the title and the grid named `grade` over `ds`, and
// the entry page `ficha`. A click on the grid moves `ds` to the row, a double click
// alters. Answers the grid.
QTableView* PaginasDaAba(QWidget* tab, const char* sufixo, const char* grade, const char* titulo, QStackedWidget*& pc,
                         QWidget*& lista, QWidget*& ficha, db::DataSet& ds, const QStringList& colunas,
                         const QStringList& titulos, const std::array<const char*, 3>& botoes,
                         const std::array<std::function<void()>, 3>& verbos);

// An edit bound to the column `coluna` of the registry's dataset, as wide as the
// column allows, with its label above it at (x, y) on `pai`.
QLineEdit* CampoRotulado(core::TFrmManPageControl& f, QWidget* pai, const char* nome, const char* coluna, int x, int y,
                         const char* rotulo, int largura);

// Whether the registry was turned into a picker (DefinirBotoes).
bool EmSelecao(const core::TFrmManPageControl& f);

// The list page of a user without the right to change the registry's rows (`edita`
// false), outside selection mode: no "&Alterar" nor "&Excluir", "&Visualizar" and
// "&Sair" moved up.
void SoVisualizacao(core::TFrmManPageControl& f, bool edita);

// The registry once shown: with `soAlterar` the current row opened for change (with
// the right) or for view; otherwise the search text takes the focus.
void AbreRegistro(core::TFrmManPageControl& f, bool edita, bool soAlterar);

} // namespace nvx::parties
