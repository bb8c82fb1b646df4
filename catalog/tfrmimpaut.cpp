#include "catalog/tfrmimpaut.h"

namespace nvx::catalog {

int TFrmImpAut::AtualizaAutomatico()
{
    return 0;
}

} // namespace nvx::catalog
