#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::cash {

// "Vendas por Vendedor": every sale and sale return of this branch over a period,
// grouped by salesperson (one or all), or only each salesperson's totals.
class TFrmAVVend : public core::TFrmModFiltro {
public:
    explicit TFrmAVVend(QWidget* parent = nullptr);

    QComboBox* EdtVend;
    QLabel* LblVend;
    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QCheckBox* CBResumo;

    void FormShow();
    void EdtVendChange();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
