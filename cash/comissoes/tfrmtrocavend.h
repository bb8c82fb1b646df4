#pragma once
#include "cash/comissoes/trocavendedor.h"
#include "core/forms/tfrmperg.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::sales {
class EscolasVendedor;
}

namespace nvx::cash::comissoes {

// "Troca de Vendedor": one posted sale or return after another moved to another
// salesperson, with the rate to store (the new salesperson's, shown for every
// operation) and, for a store-credit sale, the school.
class TFrmTrocaVend : public core::TFrmPerg {
public:
    explicit TFrmTrocaVend(QWidget* parent = nullptr);
    ~TFrmTrocaVend() override;

    // "Pedido Atual".
    QLineEdit* Pedido;
    QPushButton* BtnPesq;
    QLabel *LblVendedor, *LblCliente, *LblValor, *LblInst, *LblComissao;
    // "Alterar para:".
    QComboBox* DBVendedor;
    QPushButton* BtnVendedor;
    QLabel* LBVendedor;
    QComboBox* DBInstituicao;
    QPushButton* BtnInstituicao;
    QLabel* LbInstituicao;
    QLineEdit* DBComissao;

    void FormShow();
    void BtnPesqClick();
    void DBVendedorChange();
    void BtnVendedorClick();
    void DBInstituicaoChange();
    void BtnInstituicaoClick();
    void BtnOKClick() override;
    // True when the new salesperson holds every item of the order on exam (the
    // shortfall told by the exam check).
    bool ChecaExameVendedor();

protected:
    void formShow() override { FormShow(); }

private:
    QString vendedor() const;
    QString instituicao() const;
    void carregaVendedores();
    void mostraOpcionais(bool crediario);
    void limpa();

    std::optional<PedidoTroca> pedido_;
    std::unique_ptr<sales::EscolasVendedor> escolas_;
    QWidget *rotInstNova_ = nullptr, *linhaInst_ = nullptr;
};

} // namespace nvx::cash::comissoes
