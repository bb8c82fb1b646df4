#pragma once
#include "core/forms/telas.h"
#include "core/forms/tfrmmodfiltro.h"
#include "exchange/marketplace/checagemacervo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableView;

namespace nvx::exchange::marketplace {

class GradeAcervo;

// "Importação/Checagem de Acervo da Estante Virtual": the marketplace's collection
// sheet brought into the used-book registry, the rows left unlinked resolved by hand,
// and the collection turned into stock. The grid shows DM->CAD_EV; what is written is
// ChecagemAcervo's.
class TFrmImpXLSEV : public core::TFrmModFiltro {
public:
    explicit TFrmImpXLSEV(QWidget* parent = nullptr);
    ~TFrmImpXLSEV() override;

    void BtnSelArqClick();
    bool AbrePlanilha();
    void BtnImpXLSClick();
    void BtnPesquisarClick();
    void BtnEstoqueClick();
    void BtnMaiusculasClick();
    void BtnExcluirClick();
    void BtnBuscarClick();
    void BtnImpClick();
    // The grid's filter of the radio button chosen.
    void TodosClick();

    // "Carga_Inicial" or "Checagem".
    QString modo() const { return modo_; }

    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QCheckBox* ImpTodos;
    QPushButton* BtnImpXLS;
    QLabel* LblTitRotina;
    QProgressBar* Barra;
    QLabel* LblProc;
    QLabel* LblQtXLS;
    QRadioButton* Todos;
    QRadioButton* Cadastrados;
    QRadioButton* SemCadastro;
    QRadioButton* Duplicados;
    QLabel* LblTotal;
    QLabel* LblCadastrados;
    QLabel* NaoCad;
    QLabel* LblDuplicados;
    QLineEdit* EdCodigo;
    QLineEdit* EdTitulo;
    QPushButton* BtnBuscar;
    QPushButton* BtnEstoque;
    QPushButton* BtnPesquisar;
    QPushButton* BtnExcluir;
    QPushButton* BtnMaiusculas;
    QTableView* Grid;

protected:
    // "&Cadastrar" (and a double click on the grid): the current row resolved.
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
    void formClose() override;

private:
    void abreAcervo();
    void mostraContagem();
    qint64 codigoAtual() const;
    QString campo(const char* nome) const;
    // The chooser `tela` told the current copy's line: title and author, publisher,
    // ISBN and year, price.
    core::PresetTela presetLinha(const QString& tela) const;

    ChecagemAcervo checagem_;
    PlanilhaEV planilha_;
    QString modo_;
    GradeAcervo* modelo_ = nullptr;
};

} // namespace nvx::exchange::marketplace
