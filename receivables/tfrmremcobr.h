#pragma once
#include "core/forms/tfrmperg.h"
#include "receivables/remessacobrancabd.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Remessa de Cobrança": the overdue store-credit orders of a period handed to the
// collection agency in its file ("SENARC" or "GNN"); "Gravar" writes the file and
// puts its instalments in collection as one step.
class TFrmRemCobr : public core::TFrmPerg {
public:
    explicit TFrmRemCobr(QWidget* parent = nullptr);
    ~TFrmRemCobr() override;

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    core::GrupoRadio* Pessoa;
    QComboBox* PadraoArq;
    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QPushButton* BtnFiltrar;
    QLabel *QtdeAtr, *ValorAtr, *QtdeAtr2, *ValorAtr2, *QtdeNvc, *ValorNvc, *Qtde, *Valor, *Total;
    QProgressBar* Barra1;
    QLabel* LblOp;
    QPushButton* BtnGravar;

    void BtnFiltrarClick();
    void BtnGravarClick();

protected:
    void BtnOKClick() override;
    bool formCloseQuery() override;

private:
    FiltroCobranca filtro_;
    ArquivoCobranca arquivo_;
    std::unique_ptr<ArquivoRemessa> destino_;
    bool gravado_ = false;
};

} // namespace nvx::receivables
