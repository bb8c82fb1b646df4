#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QSpinBox;
class QToolButton;

namespace nvx::core {

// The question asked before an order or coupon is saved: print and save (modal
// result Yes), save only (No) or go back (Cancel), with the number of copies.
class TFrmPergImp : public TFrmPerg {
public:
    explicit TFrmPergImp(QWidget* parent = nullptr);

    int copias() const;

    QLabel* LblProcesso;
    QToolButton* BtnProcesso;
    QSpinBox* QtCopias;
    QPushButton* BtnImp;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::core
