#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QComboBox;
class QLineEdit;

namespace nvx::cash {

// "Vendas por Forma de Pagto": this branch's sales of a period per payment form, all,
// invoiced or not invoiced, with each form's share; restricted to one event when
// the caller wrote it into the criteria label.
class TFrmCVdPg : public core::TFrmModFiltro {
public:
    explicit TFrmCVdPg(QWidget* parent = nullptr);

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QComboBox* Status;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
