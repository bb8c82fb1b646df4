#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/base/currency.h"
#include "platform/db/memdataset.h"
#include "receivables/camposbanco.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// Instalments picked by hand, one order or customer at a time: in "Avulsos"
// (Operacao 0) sent to bank 001 as registered boletos, in "Baixa/Pagos" (Operacao 2)
// the ones in collection since paid or cancelled sent to the agency in its
// write-off file. The picked list lives in this screen only; "&Gravar" writes the
// file and stamps the instalments as one step.
class TFrmRemBolCredAv : public core::TFrmPerg, public CamposBanco {
public:
    explicit TFrmRemBolCredAv(QWidget* parent = nullptr);
    ~TFrmRemBolCredAv() override;

    int Operacao = 0;
    Currency dTotValor;

    QLineEdit* EdPed;
    QLineEdit* EdNome;
    QPushButton* BtnFiltrar;
    QTableView* DBGrid;
    QPushButton* BtnExcluir;
    QLabel* LbQuant;
    QLabel* Valor;
    QStackedWidget* Paginas;
    // The collection page (the bank page's fields come from CamposBanco).
    QComboBox* PadraoArq;
    QLineEdit* NomeArqCobr;
    QPushButton* SpeedButton1;

    // The picked list and the candidates of the last search.
    db::MemDataSet CDMv;
    db::MemDataSet AQMov;

    void BtnFiltrarClick();
    void IncluirBaixados();
    void BtnExcluirClick();
    // Appends the current row of `candidato` (AQMov's layout) to the list, unless the
    // list has its instalment already: false then.
    bool IncluiParcela(db::DataSet& candidato);

protected:
    void BtnOKClick() override;
    void formShow() override;

private:
    void GeraBoleto();
    void GeraCobranca();
    void mostraTotais();
    void defineCandidatos();
};

} // namespace nvx::receivables
