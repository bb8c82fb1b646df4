#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {

// "Alteração de Senha": the logged-in user changes his own password; when his row
// holds one, the current password is asked first. The login shows it for `usuario`,
// a user without a password who is choosing his first one.
class TFrmAltSen : public TFrmBase {
public:
    explicit TFrmAltSen(QWidget* parent = nullptr, const QString& usuario = QString());

    // The command: the right NSENHA checked again, then the dialog shown modally.
    static void Executa();

    void BtOkClick();

    QLabel* LblUsuario;
    QLineEdit* EdtAtual;
    QLineEdit* EdtSenha;
    QLineEdit* EdtConf;
    QPushButton* BtOk;
    QPushButton* BtCancela;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString usuario_;
};

} // namespace nvx::core
