#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace nvx::parties {

// "Cadastro de Clientes em Eventos": the customers registered quickly at fairs and
// school sales, over the data module's Clientes, with their school and students.
// Codes come from the working branch's series ("GERAR") or from a two-character
// series typed in the code. The students typed for a new customer stay in memory and
// are written with it, in the transaction that saves it; deleting a customer deletes
// its students. As a picker (DefinirBotoes) it lists the active customers only.
class TFrmClifair : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmClifair(QWidget* parent = nullptr);
    ~TFrmClifair() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    void Confirmar() override;
    void Cancelar() override;
    // Refused while the customer has movements or a subscription.
    void Excluir() override;
    void DefinirBotoes(bool AbIncluir) override;
    void BtnFiltrarClick();

    // The students tab.
    void IncluiAluno();
    void AlteraAluno();
    void ExcluiAluno();
    void ConfirmaAluno();
    void SaiAluno();

    bool SoAlterar = false;

    QLineEdit *DBCodigo, *DBNome, *DBEndereco, *DBNum, *DBComplemento, *DBBairro, *DBCep, *DBCidade, *DBTelRes,
        *DBTelCom, *DBCGC, *DBInscr, *DBRazSocial, *DBContato, *DBCargo, *DBEmail, *DBCelular, *DBInstituicao;
    QComboBox *DBEstado, *TipoPesq;
    QRadioButton *RbFisica, *RbJuridica;
    QLabel* LblEscola;
    QPushButton *BtnFiltrar, *BtnEscola;
    QPlainTextEdit* DBObs;
    QTabWidget* PgCliente;
    QStackedWidget* PgAlunos;
    QTableView* GridAlunos;
    QPushButton *BtnIncAluno, *BtnAltAluno, *BtnExcAluno, *BtnOkAluno, *BtnSaiAluno;
    QLineEdit *EdtAluno, *EdtEmailAluno, *EdtCelularAluno;
    QComboBox* CbSerie;

protected:
    void formShow() override;
    void formClose() override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    void abreAlunos(const QString& codigo, bool novo);
    void mostraFicha();
    // The city typed matched to the state's municipality (its exact name and IBGE code).
    bool achaMunicipio();
    void mostraEscola();
    void carregaSeries();
    QString camposFaltando();
    bool selecao_ = false;
    QString docAntes_;
};

} // namespace nvx::parties
