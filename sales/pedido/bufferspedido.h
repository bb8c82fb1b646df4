#pragma once

#include <exception>

// What the order screen and the store-credit sale do alike on the shared buffers of
// the data module.
namespace nvx::sales {

// DM->FPG filtered to the payment forms a sale is paid with: the active ones of the
// credit side.
void FiltraFormasPagamentoVenda();

// Takes the current DM->AuxPed row out of the order: out of the header's totals and
// marked "E". The row stays, hidden by the buffer's filter, for the posting to delete
// its stored row.
void ExcluiItemAuxPed();

// One step of emptying the buffers as a screen closes: a step that fails is passed
// over, so that it never leaves the others for the next operation.
template <class Passo>
void PassoDeLimpeza(Passo&& passo)
{
    try {
        passo();
    } catch (const std::exception&) {
    }
}

// The order buffers emptied as the order screen leaves them when it closes: the items,
// the import declarations, stock, reservations, exam items, delivery addresses and
// payments, the purchase difference in edition cancelled, the filters off.
void EsvaziaBuffersPedido();

} // namespace nvx::sales
