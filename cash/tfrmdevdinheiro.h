#pragma once
#include "cash/devolucaodinheiro.h"
#include "core/forms/tfrmperg.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Estorno/Devolução de Dinheiro": the open credit of a sale return or a cancelled
// quote paid back to the customer, within the document's value and balance.
class TFrmDevDinheiro : public core::TFrmPerg {
public:
    explicit TFrmDevDinheiro(QWidget* parent = nullptr);

    core::GrupoRadio* RGTipo;
    QLineEdit* NDoc;
    QPushButton* BtnPesqDoc;
    QLabel *ValorCred, *LblCliente, *vlSaldo;
    QComboBox* DBFpg;
    QLineEdit* EdtValor;

    void FormShow();
    void RGTipoClick();
    void BtnPesqDocClick();
    void BtnOKClick() override;

protected:
    void formShow() override { FormShow(); }

private:
    std::optional<DocumentoCredito> doc_;
};

} // namespace nvx::cash
