#pragma once
#include "core/forms/tfrmperg.h"

#include <QDate>

class QLabel;
class QLineEdit;

namespace nvx::fiscal_export::lock {

// "Trava Fiscal": the date up to which the branch's movements are closed for the tax
// books. Only an administrator opens it; moving the date back or clearing it asks
// first, a date after today is refused, and the date is written only while no other
// workstation changed it since the screen read it.
class TFrmTravaFiscal : public core::TFrmPerg {
public:
    explicit TFrmTravaFiscal(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* DBTravaFiscal;
    QLabel* Label2;

    void FormShow();

protected:
    void formShow() override { FormShow(); }
    void BtnOKClick() override;

private:
    QDate lida_;
};

} // namespace nvx::fiscal_export::lock
