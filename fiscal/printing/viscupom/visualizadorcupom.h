#pragma once

namespace nvx::posprinter {

// Makes the coupon viewer the one the core's text documents print through.
void registraVisualizadorCupom();

} // namespace nvx::posprinter
