#pragma once

namespace nvx::stock {

// Registers the transfer import screen opened by name by the main window's commands.
void registraTransferencias();

} // namespace nvx::stock
