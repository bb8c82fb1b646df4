#pragma once
#include "core/forms/tfrmbase.h"

class QPushButton;

namespace nvx::sales {

// "Incluir os itens em:": the operation that products chosen on a search screen go
// into. "&Venda" writes Op "Venda" and vES "S" into the main window, "&Orçamento"
// Op "Orçamento", "&Reserva" Op "Reserva", each closing with OK and each enabled by
// the user's right (VCLI, ORC, RESERVA); "&Cancelar" changes nothing.
class TFrmPedOrc : public nvx::core::TFrmBase {
public:
    explicit TFrmPedOrc(QWidget* parent = nullptr);

    QPushButton* BtnVenda;
    QPushButton* BtnOrcamento;
    QPushButton* BtnReserva;
    QPushButton* BtnCancelar;

private:
    void escolhe(const QString& op);
};

} // namespace nvx::sales
