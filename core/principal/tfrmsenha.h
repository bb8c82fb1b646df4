#pragma once
#include "platform/ui/form.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {

// The login dialog "Controle de Usuário": user and password, then, for users allowed
// on several branches, the branch. On success it leaves the user's row current in
// DM->US, the branch's row current in DM->Empr, the login fields of the main window
// filled, the branch's salespeople, boleto configuration and workstation row
// reopened, and the menu built.
class TFrmSenha : public nvx::ui::Form {
public:
    enum class Etapa { Credenciais, Filial };

    explicit TFrmSenha(QWidget* parent = nullptr);
    ~TFrmSenha() override;

    // Loads the working branch's data and builds the menu.
    void AtivaMenu();
    // The value of a boolean right column of the current US row (the logged-in user);
    // the letter case of the name does not matter. A missing column throws DbError.
    static bool Ativo(const QString& coluna);

    Etapa etapa() const { return etapa_; }

protected:
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BtOkClick();
    void BtCancelaClick();
    void EdtFilialChange(int index);
    void carregaFiliais();
    void seletorSegueAxLkp();
    bool definePrimeiraSenha(const QString& nome);
    void finaliza();

    QLineEdit* EdtUsuario;
    QLineEdit* EdtSenha;
    QPushButton* BtOk;
    QPushButton* BtCancela;
    QLabel* LbFilial;
    QComboBox* EdtFilial;
    QLabel* LblFilial;

    Etapa etapa_ = Etapa::Credenciais;
    QString usuario_;          // the verified user, fixed once the password matched
    bool sincronizando_ = false;
};

// The open login dialog, while ChecaSenha shows it.
extern TFrmSenha* FrmSenha;

// Shows the login dialog. False when the user left with "Sair"; otherwise the
// workstation's parameter row has been completed and copied, and the answer is true.
bool ChecaSenha();

} // namespace nvx::core
