#pragma once
#include "core/forms/tfrmperg.h"

#include <QDate>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace nvx::parties {

// "Cadastro de Cliente Crediarista": the customers who buy on store credit, found by
// their CPF on the shared DM->Clientes. From the menu each OK leaves the form ready
// for the next CPF; the store-credit sale puts the row in a mode itself, fills the
// CPF read-only and sets Tag to 2, so that OK closes the form.
class TFrmCadCliCred : public nvx::core::TFrmPerg {
public:
    explicit TFrmCadCliCred(QWidget* parent = nullptr);
    ~TFrmCadCliCred() override;

    // A new row with the company's state and city.
    void IncluiCliente();
    // The current row put in alteration, its city found in the state's list.
    void AlteraCliente();
    // The CPF typed: an existing customer for alteration, a new one, or a refusal.
    void PesquisaCPF();
    void EdCPFExit();
    void BtnCEPClick();
    void DBEstadoChange();
    void BtnEspecClick(int qual);

    // Of age when the birth date plus 18 calendar years is not after `hoje`; a birth
    // on 29 February comes of age on 1 March in a common year.
    static bool MaiorDeIdade(const QDate& nascimento, const QDate& hoje);

    int Tag = 0;
    // The digits of the last CPF searched.
    QString vUltimoCPF;

    QLabel* LblProcesso;
    QLineEdit* EdCPF;
    QLineEdit* DBNome;
    QLineEdit* DBInscr;
    QLineEdit* DBDtNasc;
    QLineEdit* DBCEP;
    QComboBox* DBEstado;
    QComboBox* DBCidade;
    QLineEdit* DBNomeCidade;
    QLineEdit* DBTelRes;
    QComboBox* DBEspec1;
    QComboBox* DBEspec2;
    QLabel* LblEspec1;
    QLabel* LblEspec2;
    QPlainTextEdit* DBObs;

protected:
    void formShow() override;
    void formClose() override;
    void BtnOKClick() override;
    void BtnCancelarClick() override;

private:
    struct Campo;
    QLineEdit* campo(QWidget* pai, const char* nome, const char* coluna, int maximo, bool maiusculas);
    // The row shown on the controls, and written back from them.
    void mostra();
    void escreve();
    void carregaCidades(const QString& codmun);
    void mostraEspec(int qual);
    bool editando() const;

    std::vector<Campo> campos_;
    bool carregando_ = false;
};

} // namespace nvx::parties
