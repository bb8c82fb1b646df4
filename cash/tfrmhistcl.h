#pragma once
#include "cash/campocliente.h"
#include "core/forms/tfrmmodfiltro.h"

namespace nvx::cash {

// "Histórico por Cliente": the sales value of one customer, or of the whole company
// when the customer field is disabled, month by month over every branch, in the
// server's year and the four before it.
class TFrmHistCL : public core::TFrmModFiltro {
public:
    explicit TFrmHistCL(QWidget* parent = nullptr);

    CampoCliente campo;
    QLineEdit*& EdtCF = campo.DBCF;
    QLabel*& LblCF = campo.LblCF;

    // BtnImp prints; any other sender, none included, previews.
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
