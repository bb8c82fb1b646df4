#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Crediário" ("Planilha de Remessa de Cobrança"): the open boleto instalments of a
// period not yet in collection, written to the agency's spreadsheet and, on
// "Gravar", marked as in collection.
class TFrmPlanCobr : public core::TFrmPerg {
public:
    explicit TFrmPlanCobr(QWidget* parent = nullptr);

    QLineEdit *EdtInicio, *EdtFim;
    core::GrupoRadio *TpData, *Pessoa;
    QLineEdit* NomeArq;
    QPushButton *BtnSelArq, *BtnFiltrar, *BtnGravar;
    QLabel *Total, *LblOp;
    QProgressBar* Barra1;
    db::Query Atr;

    void BtnSelArqClick();
    void BtnFiltrarClick();
    void BtnOKClick() override;
    void BtnGravarClick();

protected:
    bool formCloseQuery() override;

private:
    void travaCriterios(bool travados);
    bool gerada_ = false;  // a sheet written and not recorded
    QString arquivo_;
};

} // namespace nvx::receivables
