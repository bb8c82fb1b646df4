/*
 * Splits a range among threads and waits for them all; the caller's thread takes a slice too, so a
 * single slice starts no thread.
 */
#include "platform/base/faixasparalelas.h"

#include <QThread>
#include <system_error>
#include <thread>
#include <vector>

namespace nvx {

int partesParalelas()
{
    return qBound(1, QThread::idealThreadCount(), 4);
}

int partesParalelasPara(std::size_t n)
{
    return n < 20000 ? 1 : partesParalelas();
}

void emFaixasParalelas(std::size_t n, int partes, const std::function<void(std::size_t de, std::size_t ate)>& faixa)
{
    const std::size_t p = partes < 1 ? 1 : std::size_t(partes);
    std::vector<std::thread> outras;
    for (std::size_t i = 1; i < p; ++i) {
        // Each slice ends where the next begins, so rounding down leaves no gap: n = 10 and p = 4
        // give 0-2, 2-5, 5-7 and 7-10.
        const std::size_t de = n * i / p, ate = n * (i + 1) / p;
        try {
            outras.emplace_back(faixa, de, ate);
        } catch (const std::system_error&) { // no thread to be had: done here
            faixa(de, ate);
        }
    }
    faixa(0, n / p);
    for (std::thread& t : outras)
        t.join();
}

} // namespace nvx
