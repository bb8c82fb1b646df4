#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "stock/posicao/posicaoestoque.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::stock {

// "Posição de Estoque": the stock of a branch or of its deposit, for a publisher,
// section or speciality, grouped, ordered and valued as asked; and the negative stock
// of the branch (EstNeg).
class TFrmCEst : public core::TFrmModFiltro {
public:
    explicit TFrmCEst(QWidget* parent = nullptr);

    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* EdtEspec;
    QToolButton* BtnEspec;
    QLabel* LblEspec;
    QLineEdit* EdtFilial;
    QToolButton* BtnFilial;
    QLabel* LblFilial;
    QLineEdit* EdtSecao;
    QLabel* LblSecao;
    QCheckBox* MostrarZerado;
    QComboBox* EdtOrdem;
    QComboBox* EdtGrupo;
    core::GrupoRadio* RGValor;
    QPushButton* BtnLimpar;

    // The rows of the last run.
    db::Query Est;

    void BtnVisClick(QObject* Sender) override;
    void BtnLimparClick();
    // The negative stock of the current branch in the preview; the screen then closes.
    void EstNeg();

private:
    CriteriosPosicao criterios() const;
    void EdtEditChange();
    void EdtFilialChange();
    void EdtSecaoChange();
    void BtnEditoraClick();
    void BtnEspecClick();
    void BtnFilialClick();
};

} // namespace nvx::stock
