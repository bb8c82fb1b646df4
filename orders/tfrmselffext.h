#pragma once
#include "core/forms/tfrmperg.h"

class QTableView;

namespace nvx::orders {

// "Selecione o Fornecedor": the active outside suppliers (DM->FFExt, by priority);
// OK or a double click leaves the chosen one current in DM->FFExt.
class TFrmSelFFExt : public core::TFrmPerg {
public:
    explicit TFrmSelFFExt(QWidget* parent = nullptr);

    QTableView* Grid;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::orders
