#pragma once
#include "core/forms/tfrmperg.h"

class QTableView;

namespace nvx::sales {

// "Selecione o Vendedor": the salespeople of DM->Vendedor; OK or a double click keeps
// the current row.
class TFrmSelVend : public nvx::core::TFrmPerg {
public:
    explicit TFrmSelVend(QWidget* parent = nullptr);
    QTableView* Grid;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::sales
