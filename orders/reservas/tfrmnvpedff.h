#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::orders {

// "Novo pedido de pendências ao fornecedor": the supplier the marked pending items
// are ordered from instead; OK only with a registered supplier.
class TFrmNvPedFF : public core::TFrmPerg {
public:
    explicit TFrmNvPedFF(QWidget* parent = nullptr);

    QLabel* LblAviso;
    QLineEdit* EdtForn;
    QPushButton* BtnForn;
    QLabel* LblForn;

    // The chosen supplier's code (after OK).
    QString fornecedor() const;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::orders
