#pragma once
// The hand-over of a sale paid by boleto to the boleto print screen, which the sale
// screens open by name.
#include "core/forms/telas.h"

namespace nvx::sales {

// "TFrmImpBolAv" with the order field set to `nped`, the filter button, customer
// button, customer field and the order, invoice and boleto number fields disabled,
// and its filter run (the order's open boletos listed).
core::PresetTela PresetBoletosDoPedido(int nped);

} // namespace nvx::sales
