#pragma once
#include "core/forms/tfrmbase.h"

class QPushButton;
class QTableView;

namespace nvx::sales {

// "Selecione o Endereço de Entrega": the party's delivery rows already in DM->Entrega.
// "Endereço Entrega" or a double click closes with OK on the current row; "Usar End
// Cadastro" closes without one (the registered address stands).
class TFrmSelEntrega : public nvx::core::TFrmBase {
public:
    explicit TFrmSelEntrega(QWidget* parent = nullptr);
    QTableView* Grid;
    QPushButton *BtnEntrega, *BtnCadastro;
};

} // namespace nvx::sales
