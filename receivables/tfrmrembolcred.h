#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/base/currency.h"
#include "platform/db/memdataset.h"
#include "receivables/camposbanco.h"
#include "receivables/remessaparcelascred.h"

#include <QByteArrayList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

class ArquivoRemessa;

// "Remessa de Boletos por Parcelas": the open store-credit boleto instalments of a
// period, grouped by instalment number and arrears, sent to banks 001, 409 and 479
// in the program's own file. Each press of "Boletos" adds the marked groups'
// details; "Gravar" writes the file and stamps the instalments as one step. The
// groups live in this screen alone, so that desks never share them.
class TFrmRemBolCred : public core::TFrmPerg, public CamposBanco {
public:
    explicit TFrmRemBolCred(QWidget* parent = nullptr);
    ~TFrmRemBolCred() override;

    core::GrupoRadio* Pessoa;
    QLineEdit* DtInicio;
    QLineEdit* DtLimite;
    QPushButton* BtnFiltrar;
    QTableView* Grd;
    QLabel* Total;
    QLabel* Qtde;
    QLabel* Valor;
    QLabel* QtdeArqBol;
    QLabel* ValorArqBol;
    QProgressBar* Barra1;
    QLabel* LblOp;
    QLabel* QtProc;
    QPushButton* BtnGravar;

    // The grouping, one row per instalment number, with AXREMBOL's layout.
    db::MemDataSet AxRemBol;

    void BtnFiltrarClick();
    // A click on column `coluna` of the grid's current row.
    void GrdCellClick(int coluna);
    void BtnGravarClick();

protected:
    void BtnOKClick() override;
    void formShow() override;
    bool formCloseQuery() override;

private:
    QString codigoSetBol() const;
    void mostraMarcados();

    std::vector<ParcelaCred> parcelas_;
    QByteArrayList registros_; // header and details written so far
    std::unique_ptr<ArquivoRemessa> arquivo_;
    QString codigoArquivo_, contaArquivo_;
    int qtMarcados_ = 0, qtArquivo_ = 0;
    Currency vlMarcados_, vlArquivo_;
    bool gravado_ = false;
};

} // namespace nvx::receivables
