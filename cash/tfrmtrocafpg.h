#pragma once
#include "cash/trocaformapagamento.h"
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nvx::cash {

// "Troca forma de Pagto": a web-shop order not yet authorised given another payment form.
class TFrmTrocaFPG : public core::TFrmPerg {
public:
    explicit TFrmTrocaFPG(QWidget* parent = nullptr);

    QLineEdit* Pedido;
    QPushButton* BtnPesq;
    QLabel *LblCliente, *LblFpgAtual, *LblParcAtual, *LblValor, *LBLFPG;
    QComboBox* DBFPG;
    QSpinBox* DBParc;
    QLineEdit *DBNDocto, *DBCompl, *DBVal;

    void FormShow();
    void BtnPesqClick();
    void DBFPGChange();
    void BtnOKClick() override;

protected:
    void formShow() override { FormShow(); }

private:
    void limpa();
    std::optional<PedidoSite> pedido_;
};

} // namespace nvx::cash
