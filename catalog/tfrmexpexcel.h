#pragma once
#include "core/forms/tfrmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::catalog {

// "Exportação de Produtos para Excel": the products of a publisher, a speciality
// or both written to a new spreadsheet (ExportacaoProdutos).
class TFrmExpExcel : public nvx::core::TFrmBase {
public:
    explicit TFrmExpExcel(QWidget* parent = nullptr);

    void EdtEditChange();
    void BtnEditoraClick();
    void BtnEspecClick();
    void BDirClick();
    void BtnGravarClick();
    void BtnLimparClick();

    QLineEdit* EdtEdit;
    QLabel* LblEditora;
    QPushButton* BtnEditora;
    QComboBox* EdtEspec;
    QLabel* LblEspec;
    QPushButton* BtnEspec;
    QLineEdit* EdArq;
    QPushButton* BDir;
    QProgressBar* Barra1;
    QPushButton* BtnGravar;
    QPushButton* BtnLimpar;
    QPushButton* BtnCancelar;

protected:
    void formShow() override;
    void formClose() override;

private:
    QString especialidade() const;
};

} // namespace nvx::catalog
