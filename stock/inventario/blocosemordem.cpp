/*
 * Passes the chunks of a file from the threads that make them to the thread that writes them, in
 * range order. One mutex guards the whole state and one condition serves makers and writer alike,
 * so a change wakes all who wait and each checks its own condition again.
 */
#include "stock/inventario/blocosemordem.h"

#include <algorithm>

namespace nvx::stock {

namespace {

// Chunks of the range being written that may wait for the writer.
constexpr size_t kBlocosDaFaixaAtual = 4;

} // namespace

BlocosEmOrdem::BlocosEmOrdem(int faixas, int limite)
    : faixas_(size_t(std::max(faixas, 0))), limite_(std::max(limite, 1))
{
}

bool BlocosEmOrdem::entrega(int faixa, QByteArray bloco)
{
    std::unique_lock<std::mutex> l(m_);
    Faixa& f = faixas_[size_t(faixa)];
    mudou_.wait(l, [&] {
        if (parado_)
            return true;
        // The total of held chunks takes in every range, but the range being written is bound by
        // its own four alone: held back by the total, it could find it used up by later ranges
        // while the writer waits for it.
        return size_t(faixa) == atual_ ? f.blocos.size() < kBlocosDaFaixaAtual : guardados_ < limite_;
    });
    if (parado_)
        return false;
    f.blocos.push_back(std::move(bloco));
    ++guardados_;
    mudou_.notify_all();
    return true;
}

void BlocosEmOrdem::terminaFaixa(int faixa)
{
    std::lock_guard<std::mutex> l(m_);
    faixas_[size_t(faixa)].terminada = true;
    mudou_.notify_all();
}

bool BlocosEmOrdem::proximo(QByteArray& bloco)
{
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
        if (parado_)
            return false;
        while (atual_ < faixas_.size() && faixas_[atual_].blocos.empty() && faixas_[atual_].terminada) {
            ++atual_;
            // The next range's maker may have waited as one ahead of the writer.
            mudou_.notify_all();
        }
        if (atual_ == faixas_.size())
            return false;
        Faixa& f = faixas_[atual_];
        if (!f.blocos.empty()) {
            bloco = std::move(f.blocos.front());
            f.blocos.pop_front();
            --guardados_;
            mudou_.notify_all();
            return true;
        }
        mudou_.wait(l);
    }
}

void BlocosEmOrdem::para()
{
    std::lock_guard<std::mutex> l(m_);
    parado_ = true;
    mudou_.notify_all();
}

} // namespace nvx::stock
