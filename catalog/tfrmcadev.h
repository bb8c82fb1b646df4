#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace nvx::catalog {

// "Cadastro de Livros Usados": the used copies the shop sells, products of their
// own with the status "U" or "S". The list page searches DM->PesqLv; the record page
// edits one product in DM->LV (its controls are bound here: the base form's Tabela
// is the list), with the copy's condition notes and a first quantity for stock.
// "&Usado" starts a copy from the catalog data of the product selected in the list.
// The ticks of the condition catalogue live in this screen only: the shared table
// CONSERVACAO is never written.
class TFrmCadEV : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCadEV(QWidget* parent = nullptr);
    ~TFrmCadEV() override;

    void Incluir() override;
    void Alterar() override;
    void Excluir() override;
    void Visualizar() override;
    void Confirmar() override;
    void Cancelar() override;
    void EdtPesquisaKeyPress(QChar& Key) override;
    void GrdManutencaoDblClick() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnUsadoClick();
    void EdtEditChange();
    void EdtEspecChange();
    void DBCodExit();
    void DBISBNExit();
    void BtnISBNClick();
    // Toggles the tick of a row of the condition catalogue.
    void GrdDblClick(int linha);
    // Appends the ticked details, in their order, to the notes.
    void BtnConservacaoClick();

    void AbreLv(const QString& nbook);
    // A product other than the copy being saved whose `coluna` holds `valor` (for
    // ISBN1 also in its other form); warns and answers true when there is one. A copy
    // with status "U" is never a duplicate.
    bool ExisteProd(const QString& coluna, const QString& valor);
    void MostraEstoque();

    QString vNbook, vStatus;
    double vPrecoAnt = 0;

    // List page.
    QLineEdit* EdtAutor;
    QLineEdit* EdtTitulo;
    QLineEdit* EdtEdit;
    QLineEdit* EdtEspec;
    QLabel* LblEdit;
    QLabel* LblEspec;
    QLabel* LblQtde;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnUsado;

    // Record page.
    QTabWidget* PgcFicha;
    QLineEdit* DBCod;
    QLineEdit* DBISBN;
    QPushButton* BtnISBN;
    QLineEdit* DBEdit;
    QLineEdit* DbForn;
    QLineEdit* DBAuthor;
    QLineEdit* DBAutor;
    QLineEdit* DBTitle;
    QLineEdit* DBColecao;
    QLineEdit* DBEdition;
    QLineEdit* DBVolume;
    QLineEdit* DBAno;
    QLineEdit* DBEspec;
    QLineEdit* DBStatus;
    QLineEdit* DBSellPr;
    QLineEdit* DBQtPag;
    QLineEdit* DBPeso;
    QLineEdit* DBFormato;
    QLineEdit* DBTipoProd;
    QLineEdit* DBSecao;
    QComboBox* RGOrigem;
    QComboBox* RGEncad;
    QCheckBox* CkAtivo;
    QLabel* LblList;
    QLabel* LblEditora;
    QLabel* LblForn;
    QLabel* LblEspec1;
    QLabel* LblStatus;
    QPlainTextEdit* DBConservacao;
    QTableWidget* Grd;
    QPushButton* BtnConservacao;
    QLabel* LblDisp;
    QCheckBox* AjEstoque;
    QSpinBox* EdtQtde;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* campo(QWidget* pai, const char* nome, const char* coluna);
    void carregaFicha();
    void atualizaRotulos();
    void novaLinha(bool usado);
    void carregaConservacao();
    bool valida();
    void focaErro(QWidget* controle, const QString& mensagem);
    void encerraFicha();

    std::vector<std::pair<QLineEdit*, QString>> campos_;
    bool carregando_ = false;
};

} // namespace nvx::catalog
