#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"
#include "platform/db/memdataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::receivables {

// "Baixa de Boletos": the open boletos of one bank number, document, invoice or
// customer written off by hand, with interest, discount and the remainder of a
// partial payment; the list `AxRec` lives in memory until written off or abandoned.
class TFrmBxbl : public nvx::core::TFrmBase {
public:
    explicit TFrmBxbl(QWidget* parent = nullptr);

    QLineEdit* EdtNdocto;
    QLineEdit* EdtNFiscal;
    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLabel* LbSPC;
    QPushButton* BtnFiltrar;
    QTableView* Grid;
    QLabel* vlutil;
    QLineEdit* DtBaixa;
    QPushButton* BtnJuros;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;
    nvx::db::MemDataSet AxRec;

    void BtnFiltrarClick();
    void BtnJurosClick();
    void BtnOKClick();
    void BtnCFClick();
    void EdtCFChange();
    // Leaving a criteria field that holds text clears the others.
    void EdtNFiscalExit(QLineEdit* campo);

protected:
    void formShow() override;
    bool formCloseQuery() override;

private:
    void totais();

    Currency total_, baixado_;       // sums of TOTAL and VALORPG over the list
    Currency totalAntes_, pgAntes_;  // of the row being edited
};

} // namespace nvx::receivables
