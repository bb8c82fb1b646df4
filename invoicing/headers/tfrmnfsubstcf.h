#pragma once
#include "core/forms/tfrmperg.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::invoicing {

// "NFe Substitutiva de Cupom Fiscal/SAT/NFCe": finds a sale recorded with a consumer
// document (NFC-e, SAT coupon or fiscal coupon) by its coupon or order number, lets
// the user choose or complete the customer, and "&Emitir" issues an NF-e of operation
// "S" with the sale's header and items that names the coupon it replaces.
class TFrmNFSubstCF : public core::TFrmPerg {
public:
    explicit TFrmNFSubstCF(QWidget* parent = nullptr);
    ~TFrmNFSubstCF() override;

    void cmbxTPNFChange();
    void BtnPesqCFClick();
    void MostraCliente();
    void BtnCFClick();
    void BtnOKClick() override;

    QComboBox* cmbxTPNF;
    QLineEdit* NCupom;
    QLineEdit* Serie;
    QLineEdit* Nped;
    QPushButton* BtnPesqCF;
    QPushButton* BtnCF;
    QLabel* LblAviso;
    QLabel* LblPedido;
    QLabel* LblCF;
    QLabel* LblEndereco;
    QLabel* lblContato;
    QLabel* lblCGC;

    // The document type code of the chosen type ("NC", "CE", "CF"), empty at start.
    QString vTpNF;
    QString vCF;
    bool vConsumidor = true;
    // The sale found by the last search (0: none).
    int vNPedVenda = 0;

private:
    // The issue from step 6 on; false when it ended before the operation was posted.
    bool Emite();
};

} // namespace nvx::invoicing
