#pragma once
#include <QString>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;

namespace nvx::parties {

// The customer registry's two discount tabs: per supplier over DM->CFDesc and per
// product over DM->CFLV, each a grid page and an entry page. The rows are saved one
// by one under the code shown in the registry's code field, never for a customer
// that was not saved yet.
class DescontosCliente {
public:
    // `codigo` is the registry's customer-code field; `dono` owns the pickers.
    DescontosCliente(QWidget* dono, QLineEdit* codigo);

    QWidget* PaginaEditora() const { return editora_; }
    QWidget* PaginaLivro() const { return livro_; }

    // Per supplier.
    void BtIncFFClick();
    void BtAltFFClick();
    void BtExcFFClick();
    // The supplier's name once the code has its six characters.
    void DBEditChange();
    void BtnEditClick();
    void BtnOK2Click();
    void BtnCanc2Click();
    // Per product.
    void BtnIncLvClick();
    void BtnAltLvClick();
    void BtnExcLvClick();
    void BtnPesqClick();
    void BtnOK3Click();
    void BtnCanc3Click();
    // Both tabs back on their grids, a pending row cancelled.
    void Cancela();

    QStackedWidget* PCDescFF;
    QWidget* ListaDescFF;
    QWidget* FichaDescFF;
    QTableView* GridDesc;
    QLabel* LblDesc;
    QLineEdit* DBEdit;
    QPushButton* BtnEdit;
    QLabel* Lbledit;
    QDoubleSpinBox* DBDescFF;

    QStackedWidget* PCDescLv;
    QWidget* ListaDescLv;
    QWidget* FichaDescLv;
    QTableView* GridDescLv;
    QLabel* LblDescLV;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesq;
    QDoubleSpinBox* DBDescLv;

private:
    void montaEditora();
    void montaLivro();
    // Refuses while the customer was never saved.
    bool clienteGravado() const;

    QWidget* dono_;
    QLineEdit* codigo_;
    QWidget* editora_;
    QWidget* livro_;
};

} // namespace nvx::parties
