#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Listagem de Produtos": a price list of the catalogue by publisher, speciality,
// origin and status, or of the items in promotion or with a manual price.
class TFrmClista : public core::TFrmModFiltro {
public:
    explicit TFrmClista(QWidget* parent = nullptr);

    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QComboBox* EdtEspec;
    QToolButton* BtnEspec;
    QLabel* LblEspec;
    core::GrupoRadio* EdtDI;
    QCheckBox* EdtPromocao;
    QCheckBox* EdtPrManual;
    core::GrupoRadio* RGStatus;
    QPushButton* BtnLimpar;

    void FormShow();
    void EdtEditChange();
    void EdtEspecChange();
    void BtnEspecClick();
    void BtnLimparClick();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
