#pragma once
#include "cash/campocliente.h"
#include "core/forms/tfrmmodfiltro.h"

namespace nvx::cash {

// "Vendas por Cliente": the products one customer bought over a period at every
// branch, by publisher, with the customer's other amounts.
class TFrmCVdcli : public core::TFrmModFiltro {
public:
    explicit TFrmCVdcli(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    CampoCliente campo;
    QLineEdit*& EdtCF = campo.DBCF;
    QLabel*& LblCF = campo.LblCF;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
