#pragma once
#include "core/forms/tfrmperg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace nvx::mail {

// "Email do Usuário": the logged-in user keeps the SMTP account his e-mails go out
// through and the sender details the letters are signed with. The stored password
// is never loaded into its edit: typing nothing keeps it.
class TFrmPerfil : public nvx::core::TFrmPerg {
public:
    explicit TFrmPerfil(QWidget* parent = nullptr);

    QLabel* LblUsuario;
    QLineEdit *DBEmail, *DBNomeEmail, *DBCargoEmail, *DBTelEmail, *DBServPop, *DBUserId, *DBServSmtp, *DBSenha;
    QSpinBox* DBPortaSmtp;
    QCheckBox* DBSSL;

protected:
    // Writes the profile, then reloads the users dataset on the user's row.
    void BtnOKClick() override;
};

} // namespace nvx::mail
