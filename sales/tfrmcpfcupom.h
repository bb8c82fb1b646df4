#pragma once
#include "core/forms/tfrmperg.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace nvx::sales {

// "Impressão de Cupom Fiscal": the CPF or CNPJ to print on a consumer document, with
// the customer's name and whether the customer's full data go on it. The caller sets
// the labels, shows it and reads the document and the box after "&Sim" (OK).
class TFrmCPFCupom : public nvx::core::TFrmPerg {
public:
    explicit TFrmCPFCupom(QWidget* parent = nullptr);
    QLabel* lbInformacao;
    QLabel* LblNome;
    QLineEdit* NDOCTO;
    QCheckBox* chkbxDadosCompletos;

protected:
    // A document typed must be a valid CPF or CNPJ; empty is accepted.
    void BtnOKClick() override;
};

// Asks the CPF/CNPJ to print on the document named `documento` ("NFCe") of the
// party `cliforn`: a party other than the consumer shows its name and document.
// After "&Sim" the main window's CPFCupom holds the digits typed; "&Não" changes
// nothing.
void PerguntaCPFCupom(const QString& cliforn, const QString& documento);

} // namespace nvx::sales
