#pragma once
#include "core/forms/tfrmperg.h"
#include "sales/campotransportadora.h"

class QLineEdit;

namespace nvx::sales {

// "Inclusão de Frete para Orçamento": the carrier and the freight value.
class TFrmFreteOrc : public nvx::core::TFrmPerg {
public:
    explicit TFrmFreteOrc(QWidget* parent = nullptr);
    CampoTransportadora Transp;
    QLineEdit* Vlfrete;
    // The carrier's name again, after the caller set AxLkp.TRANSP.
    void MostraTransportadora();

protected:
    void BtnOKClick() override;
};

} // namespace nvx::sales
