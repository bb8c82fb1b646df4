#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace nvx::parties {

// "Cadastro de Clientes em Eventos": the customers registered quickly at fairs and
// school sales, over the data module's Clientes, with their school and students.
// Codes come from the working branch's series ("GERAR") or from a two-character
// series typed in the code. The students typed for a new customer stay in memory and
// are written with it, in the transaction that saves it (GravaClifair); deleting a
// customer deletes its students. As a picker (DefinirBotoes) it lists the active
// customers only. Once the registry has been closed, it opens again on an empty list.
class TFrmClifair : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmClifair(QWidget* parent = nullptr);
    ~TFrmClifair() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    void Confirmar() override;
    void Cancelar() override;
    // Refused while the customer has movements or a subscription, also when another
    // workstation records one while the question is on screen.
    void Excluir() override;
    void DefinirBotoes(bool AbIncluir) override;
    void BtnFiltrarClick();
    // In list mode: the grid's double click edits with the right to change customers,
    // else views.
    void GrdManutencaoDblClick() override;
    // Enter: with more than one customer listed, a double click on the current one;
    // otherwise filters.
    void EdtPesquisaKeyPress(QChar& Key) override;

    // The state and the city: outside "EX" the city is one of the state's
    // municipalities (with its IBGE code), in "EX" free text.
    void DBEstadoChange();
    // False, with the focus kept, for a state missing from TABICMS.
    bool DBEstadoExit();
    void DBCidadeExit();
    // The country picked in the country registry.
    void BtnPaisClick();

    // The students tab.
    void IncluiAluno();
    void AlteraAluno();
    void ExcluiAluno();
    void ConfirmaAluno();
    void SaiAluno();

    bool SoAlterar = false;

    QLineEdit *DBCodigo, *DBNome, *DBEndereco, *DBNum, *DBComplemento, *DBBairro, *DBCep, *DBNomeCidade, *DBTelRes,
        *DBTelCom, *DBCGC, *DBInscr, *DBRazSocial, *DBContato, *DBCargo, *DBEmail, *DBCelular, *DBInstituicao;
    QComboBox *DBEstado, *DBCidade, *TipoPesq;
    // DBDtCad and DBDtAtual only show the dates the registry stamps.
    QDateEdit *DBDtNasc, *DBDtCad, *DBDtAtual, *EdtDtNascAluno;
    QSpinBox* DbPais;
    QRadioButton *RbFisica, *RbJuridica;
    QLabel *LblEscola, *LblPais;
    QPushButton *BtnFiltrar, *BtnEscola, *BtnPais;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void abreAlunos(const QString& codigo, bool novo);
    void mostraFicha();
    // The bound controls reloaded without their changes reaching the row.
    void recarrega();
    void mostraCidadeLivre(bool exterior);
    // The list of the municipalities open on DM->Municipios, on the row's CODMUN.
    void carregaCidades();
    // The city of a stored customer: a city without CODMUN is matched by name to the
    // state's municipality; the state's list is loaded.
    void mostraCidade();
    void mostraPais();
    void mostraEscola();
    void carregaSeries();
    QString camposFaltando();
    bool selecao_ = false;
    bool carregando_ = false;
    QString docAntes_;
};

} // namespace nvx::parties
