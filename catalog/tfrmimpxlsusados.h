#pragma once
#include "catalog/importacaousados.h"
#include "core/forms/tfrmmodfiltro.h"

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableView;

namespace nvx::catalog {

class TabelaImportacao;

// "Importação de Usados via Planilha": the used copies of a spreadsheet registered
// and put into stock, by a stock adjustment or by a purchase entered on the order
// screen. The rows of the import are shown from DM->AuxPlan, reopened on this
// import's key; what is written is ImportacaoUsados'.
class TFrmImpXLSUsados : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmImpXLSUsados(QWidget* parent = nullptr);
    ~TFrmImpXLSUsados() override;

    // "Selecione o arquivo": the file chosen and checked.
    void BtnSelArqClick();
    bool ChecaXLS();
    void BtnImpXLSClick();
    void BtnExcluirClick();
    void BtnPesquisarClick();
    void BtnFFClick();
    void BtnLayoutClick();
    void BtnModeloClick();
    // "&Gravar" in the chosen mode.
    void BtnImpClick();

    ImportacaoUsados& importacao() { return *imp_; }

    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QPushButton* BtnImpXLS;
    QTableView* Grade;
    QRadioButton* TpAjEst;
    QRadioButton* TpCompra;
    QPushButton* BtnFF;
    QLabel* LblNome;
    QLabel* Total;
    QLabel* NaoCad;
    QProgressBar* Barra;
    QPushButton* BtnExcluir;
    QPushButton* BtnLayout;
    QPushButton* BtnModelo;
    QPushButton* BtnPesquisar;

    // The purchase's supplier.
    QString vFornecedor;

protected:
    // "&Cadastro": the product registry's single-record run on the current row.
    void BtnVisClick(QObject* Sender) override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void abreLinhas();
    void mostraContagem();
    bool gravaCompra();

    std::unique_ptr<ImportacaoUsados> imp_;
    PlanilhaUsados planilha_;
    bool planilhaValida_ = false;
    bool concluida_ = false;
    TabelaImportacao* modelo_ = nullptr;
};

} // namespace nvx::catalog
