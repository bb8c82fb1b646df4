#pragma once

namespace nvx::orders {

// Registers the screens of quotes, reservations and supplier orders that the main
// window and the product search open by name: the quote and order list "TFrmEdPed"
// and the to-order list "TFrmAxPed".
void registraTelas();

} // namespace nvx::orders
