#pragma once
// Work over a long list split into even slices done at once on a few threads.
#include <cstddef>
#include <functional>

namespace nvx {

// How many slices such work is best split into here: the processor's cores, at
// most four (1 on a single core).
int partesParalelas();

// The slices for a list of `n` entries: a short list (under 20,000) costs less done
// on the caller's thread alone than the threads would cost to start.
int partesParalelasPara(std::size_t n);

// Calls `faixa(de, ate)` for `partes` even slices of [0, n), the first on the
// caller's thread and each other on a thread of its own (or on the caller's when no
// thread can be had), and returns once all have ended. Each slice must touch only
// its own places.
void emFaixasParalelas(std::size_t n, int partes, const std::function<void(std::size_t de, std::size_t ate)>& faixa);

} // namespace nvx
