#include "fiscal/printing/danfe/base/tcasasdecimais.h"

#include <algorithm>

namespace nvx::danfe {

void TCasasDecimais::SetqCom(int valor)
{
    qCom_ = std::clamp(valor, 0, 4);
}

void TCasasDecimais::SetvUnCom(int valor)
{
    vUnCom_ = std::clamp(valor, 0, 10);
}

} // namespace nvx::danfe
