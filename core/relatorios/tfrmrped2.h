#pragma once
#include "core/relatorios/tfrmrped.h"

namespace nvx::core {

// "Pedido" with the net unit price and no discount column.
class TFrmRPed2 : public TFrmRPed {
public:
    explicit TFrmRPed2(QWidget* parent = nullptr) : TFrmRPed(true, parent) {}
};

} // namespace nvx::core
