#pragma once
#include "core/forms/tfrmbase.h"
#include "shipping/produtoseparacao.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace nvx::shipping {

// "Conferência de Pedido": before dispatch a second clerk opens an order and scans
// what lies in its boxes; when every product's count equals its separated quantity
// the order is marked conferred.
class TFrmConfPed : public core::TFrmBase {
public:
    explicit TFrmConfPed(QWidget* parent = nullptr);
    ~TFrmConfPed() override;

    QLineEdit* Nped;
    QPushButton* BtnPedCli;
    QLabel* Cliente;
    QLabel* ValorPed;
    QLabel* vendedor;
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QPushButton* BtnPesq;
    QSpinBox* EdtQtde;
    QPushButton* BtnIncluir;
    QTableView* Grid;
    QLabel* TQtPed;
    QLabel* TQtVend;
    QLabel* TQtSep;
    QLabel* Qtde;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

    void BtnPedCliClick();
    void BtnPesqClick();
    void BtnIncluirClick();
    void LimpaIt();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void formClose() override;

private:
    void limpa();
    QString diferencas() const;

    int nped_ = 0;
    QString arq_;
    int qtSep_ = 0, conferido_ = 0;
    QMap<QString, int> separados_;
    ProdutoSeparacao produto_;
};

} // namespace nvx::shipping
