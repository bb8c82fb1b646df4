#pragma once
#include "core/forms/tfrmbase.h"
#include "shipping/produtoseparacao.h"
#include "shipping/separacao/separacao.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace nvx::shipping {

// "Separação por Pedido": the clerk opens one released order, or every released order
// of a customer or branch, and scans each product with the quantity set aside (a
// negative quantity takes it back). The writes are the separation routine's.
class TFrmSepPed : public core::TFrmBase {
public:
    explicit TFrmSepPed(QWidget* parent = nullptr);
    ~TFrmSepPed() override;

    QLineEdit* Nped;
    QRadioButton* TipoCliente;
    QRadioButton* TipoFilial;
    QLabel* LblCF;
    QLineEdit* EdtCF;
    QPushButton* BtnPedCli;
    QLabel* Cliente;
    QLabel* Vendedor;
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

    // The mode fields of the radio group.
    QString vTipo, vOp, vArq, vEnv, vCod;

    void TipoClick();
    void BtnPedCliClick();
    void BtnPesqClick();
    void BtnIncluirClick();
    void LimpaIt();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void formClose() override;

private:
    separacao::TipoPedido tipo() const;
    void mostra(const separacao::Abertura& a);
    void recusa(const QString& texto);

    separacao::Alvo alvo_;
    bool aberto_ = false;
    int qtSep_ = 0, qtAtual_ = 0;
    // The product found by the last search, for the list line.
    ProdutoSeparacao produto_;
};

} // namespace nvx::shipping
