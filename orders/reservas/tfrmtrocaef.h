#pragma once
#include "core/forms/tfrmbase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::orders {

// "Troca de ítem em NF Venda Futura": a product of an open future-delivery sale
// replaced by another, keeping the quantity and price sold.
class TFrmTrocaEF : public core::TFrmBase {
public:
    explicit TFrmTrocaEF(QWidget* parent = nullptr);
    ~TFrmTrocaEF() override;

    QLineEdit* EdtPed;
    QPushButton* BtnPesqPed;
    QLabel* LblCliente;
    QLabel* LblNF;
    QGroupBox* GrpExcluido;
    QLineEdit* Edit1;
    QPushButton* BtnPesq1;
    QLabel *LblIsbn1, *LblAutor1, *LblTitulo1, *LblEd1, *LblAno1, *LblValor1, *LblQtde1, *LblEntregue1;
    QGroupBox* GrpIncluido;
    QLineEdit* Edit2;
    QPushButton* BtnPesq2;
    QLabel *LblIsbn2, *LblAutor2, *LblTitulo2, *LblEd2, *LblAno2, *LblValor2;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    // The sale of the typed number; false when none was found.
    bool BuscaPedido();
    // The open items of the old code in the sale; false when none.
    bool BuscaAntigo();
    // The new product; false when not registered.
    bool BuscaNovo();
    void BtnOKClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void limpaAntigo();
    void limpaNovo();

    int nped_ = 0;
    QString antigo_, novo_;
    bool avisando_ = false;
};

} // namespace nvx::orders
