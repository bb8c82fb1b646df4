#pragma once
#include "core/forms/tfrmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Produtos Novos/Alterados": the books registered or changed since a date (by
// default the last catalogue update), shown in the found-products grid, from which
// items can be taken into a sale; the screen closes once some were taken.
class TFrmCNovos : public core::TFrmBase {
public:
    explicit TFrmCNovos(QWidget* parent = nullptr);

    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    core::GrupoRadio* DBtipo;
    QLineEdit* dtInicio;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QComboBox* EdtEspec;
    QToolButton* BtnEspec;
    QLabel* LblEspec;
    core::GrupoRadio* EdtOrdem;
    core::GrupoRadio* EdtDI;
    QPushButton* BtnVis;
    QPushButton* BtnLimpar;
    QPushButton* BtnSair;

    void FormShow();
    void EdtEspecChange();
    void BtnEspecClick();
    void BtnLimparClick();
    void BtnVisClick();

    // The grid's statement of the criteria on screen (LIVROS lv with the branch's
    // stock and the publisher's supplier row) and its values; false with "Data
    // inválida" when the date does not read.
    bool SqlNovos(QString& sql, QVariantMap& valores);

protected:
    void formShow() override { FormShow(); }
};

} // namespace nvx::cash
