#include "core/principal/tfrmctrversao.h"

namespace nvx::core {

bool TFrmCtrVersao::atualizaDlls()
{
    return true;
}

bool TFrmCtrVersao::atualizaSchemasReport(bool)
{
    return true;
}

bool TFrmCtrVersao::atualizaBoletos()
{
    return true;
}

bool AtualizaVersao(const QString&)
{
    return true;
}

bool AtualizaExecutavel()
{
    return true;
}

} // namespace nvx::core
