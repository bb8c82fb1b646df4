#pragma once
#include <functional>

namespace nvx::cash {

// Runs one step of the cash routines for a screen: a refusal is shown as its own
// message (as an error box when `comoErro`), any other failure through the program's
// handler in Portuguese; false then, and the screen keeps what the user typed.
bool PassoCaixa(const std::function<void()>& passo, bool comoErro = false);

} // namespace nvx::cash
