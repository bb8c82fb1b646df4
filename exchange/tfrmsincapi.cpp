#include "exchange/tfrmsincapi.h"

namespace nvx::exchange {

TFrmSincAPI* FrmSincAPI = nullptr;

QString TFrmSincAPI::MostrarEstFFExt(const QString&)
{
    return QString();
}

void TFrmSincAPI::Limpa_SincEstoque(const QString&, const QString&)
{
}

} // namespace nvx::exchange
