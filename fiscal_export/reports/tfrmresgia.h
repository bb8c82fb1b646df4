#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::fiscal_export::reports {

// "Resumo para GIA": the period's invoiced goods summed by entry or exit and CFOP, or
// by state, for the state ICMS return, as a report or an .xlsx workbook.
class TFrmResGia : public core::TFrmModFiltro {
public:
    explicit TFrmResGia(QWidget* parent = nullptr);

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    core::GrupoRadio* Ordem;
    QPushButton* BtnPlanilha;

    void FormShow();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::fiscal_export::reports
