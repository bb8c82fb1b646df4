#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;

namespace nvx::invoicing {

// "Recupera XML de NFe/NFCe": the warning before an authorisation is taken from the
// authority, confirmed by the logged-in user's password. "Recuperar" is offered to
// administrators only; the password is checked when it is pressed, and three wrong
// ones close the prompt.
class TFrmMsgRecuperaNFe : public core::TFrmPerg {
public:
    explicit TFrmMsgRecuperaNFe(QWidget* parent = nullptr);

    QLabel* LblUsuario;
    QLineEdit* EdtSenha;
    int Tentativas = 0;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::invoicing
