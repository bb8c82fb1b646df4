#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <QString>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace nvx::parties {

class EntregasContatos;

// "Cadastro de Fornecedores": the suppliers (publishers, distributors, manufacturers)
// of CLIFORN over the data module's Fornec, and the supplier picker of the other
// screens (DefinirBotoes; SoAlterar opens straight on the current supplier). Besides
// the registry verbs it reprices all of a supplier's products by a factor, sets the
// distributor and purchase discount of its products, and can activate or deactivate
// them with the supplier. With the issuer of an NF-e being imported (xRazSocial not
// empty) it starts a new supplier from the issuer's data, or completes an existing
// supplier that has no CNPJ with them.
class TFrmForn : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmForn(QWidget* parent = nullptr);
    ~TFrmForn() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    // The status question first, then the checks in their order; the first refusal
    // keeps the record page with what was typed. The products follow the status in
    // the save's own transaction, so a refused save changes none.
    void Confirmar() override;
    void Cancelar() override;
    // Refused while the supplier is in use; otherwise logged and deleted together.
    void Excluir() override;
    // In issuer mode the chosen supplier is opened to be completed, not picked.
    void Selecionar() override;
    void DefinirBotoes(bool AbIncluir) override;
    void GrdManutencaoDblClick() override;
    // Enter searches; typing alone does nothing.
    void EdtPesquisaKeyPress(QChar& Key) override;
    void EdtPesquisaChange() override {}

    void BtnFiltrarClick();
    // "&Aplicar Fator" and "&Aplicar Desconto": for a user who may change suppliers.
    void BtnFatorClick();
    void BtnDescClick();
    void BtnFornClick();
    void DBDistribChange();
    void BtnPaisClick();
    // "&C", or Enter in the postal code: the address from the postal-code service.
    void BtnCEPClick();
    void DBCodChange();
    void DBESTADOChange();
    // On leaving the state: one missing from TABICMS is refused.
    bool DBESTADOExit();
    // The issuer's data written over the current row.
    void UsaDadosXML();

    bool SoAlterar = false;
    QString xRazSocial, xEnd, xNum, xCompl, xBairro, xCEP, xUF, xCidade, xTel, xCNPJ, xIE;
    int xCodMun = 0;

    QComboBox* TipoPesq;
    QPushButton* BtnFiltrar;
    QLineEdit* DBCod;
    QLineEdit* DBNome;
    QComboBox* DBAtivo;
    QComboBox* DBFJ;
    QTabWidget* Dados;
    QLineEdit* DBNum;
    QLineEdit* DBCEP;
    QPushButton* BtnCEP;
    QComboBox* DBESTADO;
    QComboBox* DBCidade;
    QLineEdit* DBNOMECIDADE;
    QSpinBox* DbPais;
    QLabel* LblPais;
    QLineEdit* DBCGC;
    QDoubleSpinBox* DBFator;
    QPushButton* BtnFator;
    QComboBox* DBArred;
    QDoubleSpinBox* DBDescN;
    QDoubleSpinBox* DBDescI;
    QPushButton* BtnDesc;
    QLineEdit* DBDistrib;
    QPushButton* BtnForn;
    QLabel* LblForn;
    QRadioButton* AVista;
    QRadioButton* Parcelado;
    QSpinBox* Parc[4];
    QComboBox* Fora;
    // "Entrega" and "Contatos".
    EntregasContatos& Satelites() { return *satelites_; }

protected:
    void formShow() override;
    void formClose() override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    bool emissor() const { return !xRazSocial.isEmpty(); }
    QWidget* montaCadastro();
    QWidget* montaCompras();
    void mostraCampos();
    void mostraOpcoes();
    void carregaCidades();
    void mostraCidade();
    void mostraCidadeLivre(bool exterior);
    void mostraPainel();
    void mostraFator();
    void refazRotulos();
    // Whether the supplier's products follow a change of its status: asked once at
    // saving, applied inside the save.
    int perguntaStatus() const;

    std::unique_ptr<EntregasContatos> satelites_;
    std::unique_ptr<QObject> saidaEstado_;
    QString statusAberto_;
    bool edita_ = false;
    bool carregando_ = false;
    bool montado_ = false;
};

} // namespace nvx::parties
