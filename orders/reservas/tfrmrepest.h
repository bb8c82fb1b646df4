#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Reposição de Estoque": the products of the branch below their minimum stock
// (counting what is on order), with the quantity that brings each back to it; the
// marked rows become a supplier order.
class TFrmRepEst : public core::TFrmBase {
public:
    explicit TFrmRepEst(QWidget* parent = nullptr);
    ~TFrmRepEst() override;

    QLabel* LblProcesso;
    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    core::ListaMarcacao* Lista;
    QLineEdit* EdtForn;
    QPushButton* BtnForn;
    QLabel* LblForn;
    QPushButton* BtnPed;
    QPushButton* BtnLista;
    QPushButton* BtnFichaLv;
    QPushButton* BtnEstoque;
    QPushButton* BtnSair;

    // Builds the list for the branch (on creation).
    void Carrega();
    void EdtEditChange();
    void EdtFornChange();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnPedClick();
    void BtnListaClick();

protected:
    void formClose() override;
};

} // namespace nvx::orders
