#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

class TFrmUtilBoletos;
struct BoletoDoPeriodo;

// "Boleto Bancário" (or "Carnê - Boleto Bancário"): the open boleto instalments of a
// period, numbered into groups in step 1 (one boleto per group), then in step 2
// printed, e-mailed per customer, sent to the bank in the remittance file, or only
// recorded with numbers typed by hand. The work lists are the data module's Bol
// (step 1) and AxBol (step 2), in memory only; the boletos are recorded on the
// receivables before anything is printed, sent or written.
class TFrmBol : public core::TFrmBase {
public:
    explicit TFrmBol(QWidget* parent = nullptr);
    ~TFrmBol() override;

    // "Carnês" mode: the caption starts with "Carnê".
    bool ModoCarne() const;

    QLabel* LblProcesso;
    QStackedWidget* PageControl1;
    QWidget* Grupo;
    QWidget* Boleto;
    // Step 1.
    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    core::GrupoRadio* TipoData;
    core::GrupoRadio* Pessoa;
    QCheckBox* MostraTodos;
    QCheckBox* Reimpr;
    QPushButton* BtnFiltrar;
    QTableView* DBGrid1;
    QPushButton* BtnGrupo;
    QPushButton* BtnSair;
    // Step 2.
    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QLabel* Conta;
    QTableView* DBGrid2;
    QPlainTextEdit* Memo1;
    QLabel* Qtde;
    QLabel* Valor;
    QPushButton* BtnMTodos;
    QPushButton* BtnVoltar;
    QPushButton* BtnImp;
    QPushButton* BtnEmail;
    QPushButton* BtnRel;
    QPushButton* BtnExp;
    QPushButton* BtnGravar;
    QPushButton* BtnFim;

    int vQtde = 0;
    Currency vValor;
    QString vCodBanco;

    void BtnFiltrarClick();
    void BtnGrupoClick();
    void BtnVoltarClick();
    void DBSetBolChange();
    void DBGrid2DblClick();
    void BtnMTodosClick();
    void BtnImpClick();
    void BtnEmailClick();
    void BtnExpClick();
    void BtnGravarClick();
    void BtnRelClick();

    TFrmUtilBoletos* Boletos() const { return boletos_.get(); }

protected:
    void formShow() override;
    void formClose() override;

private:
    // The settings code chosen, empty for none.
    QString codigoSetBol() const;
    void fechaLista();
    void mostraTotais();
    // Print and e-mail: the refusals, then the numbers and the records in one step,
    // then the PDFs (one for all, or one per customer in MalaDir).
    void emite(bool porEmail);
    // The marked boletos of step 2 as the recording takes them.
    std::vector<BoletoDoPeriodo> marcados();
    // The boletos recorded, the counters back to 0 and the screen closed.
    void encerra();
    // The report of the marked rows with its two lines.
    void relatorio(const QString& tit, const QString& tit2);
    bool gravacaoPermitida();

    std::unique_ptr<TFrmUtilBoletos> boletos_;
};

} // namespace nvx::receivables
