#pragma once
#include <QMainWindow>
#include <memory>

class QLabel;

namespace nvx::core {

class MenuPrincipal;
class TFrmLogo;

// The main window: its creation connects the workstation to the database and
// prepares the run (FormCreate); its first showing logs the user in and brings the
// workstation's support folders and daily files up to date (FormShow). Either
// answers false when the program must end.
class TFrmPrincipal : public QMainWindow {
public:
    explicit TFrmPrincipal(TFrmLogo* splash = nullptr);
    ~TFrmPrincipal() override;

    bool FormCreate();
    bool FormShow();

    // Fills status panel 0 from the system row and the version row.
    void AtualizaBarraStatus();
    QLabel* painel(int i) const;
    // "Trocar Usuário": with the ribbon a new instance of the program, with the
    // classic menu the login again (the program ends when it is left).
    static void BtnSenhaClick();
    // The classic menu, toolbar and ribbon, built at each login.
    MenuPrincipal& menu() const { return *menu_; }

protected:
    bool event(QEvent* e) override;

private:
    void RegistraComandosJanela();
    bool ServidorDaEstacao();
    bool AtualizaPasta(const QString& marcador, const QStringList& pastas, const QString& mensagem);
    void ArqYandeh();
    void ArqEsphera();
    void ChecaNFCeOffLine();
    void AplicaFundo();

    TFrmLogo* splash_;
    QLabel* painel_[3];
    QWidget* PainelFundo;
    QLabel* Image1;
    std::unique_ptr<MenuPrincipal> menu_;
};

// The previous working day by the workstation's date: two days back on a Sunday,
// three on a Monday, one otherwise.
QDate DiaUtilAnterior(const QDate& hoje);

} // namespace nvx::core
