#pragma once

class QLineEdit;
class QWidget;

namespace nvx::core {
class TFrmManPageControl;
}

// Pieces shared by the supplier and branch registries.
namespace nvx::parties {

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
