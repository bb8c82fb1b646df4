#pragma once

namespace nvx::stock {

// Registers "TFrmCMovEst".
void registraMovimento();

} // namespace nvx::stock
