#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "exchange/marketplace/planilhaev.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace nvx::exchange::marketplace {

// "Importação de Vendas Estante Virtual": the marketplace's sales sheet taken in as
// site orders, with the run's log. What is written is ImportacaoVendasEV's.
class TFrmImpPedEV : public core::TFrmModFiltro {
public:
    explicit TFrmImpPedEV(QWidget* parent = nullptr);

    void BtnSelArqClick();
    // The sheet of NomeArq opened and checked; true when it can be imported.
    bool AbrePlanilha();
    void BtnImpXLSClick();
    void BtnImpClick();

    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QPushButton* BtnImpXLS;
    QProgressBar* Barra;
    QLabel* Total;
    QPlainTextEdit* Memo1;

protected:
    // "&Histórico": the log saved as a text file.
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
    void formClose() override;

private:
    PlanilhaEV planilha_;
};

} // namespace nvx::exchange::marketplace
