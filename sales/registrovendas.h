#pragma once

namespace nvx::sales {

// Registers the screens of sales orders that other subsystems open by name.
void registraTelas();

} // namespace nvx::sales
