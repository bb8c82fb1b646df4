/*
 * Supplies the fixed message carried by the exception for a changed instalment.
 */
#include "receivables/parcelaalterada.h"

namespace nvx::receivables {

ParcelaAlterada::ParcelaAlterada()
    : std::runtime_error("Uma das parcelas foi alterada em outra estação. Filtre novamente.")
{
}

} // namespace nvx::receivables
