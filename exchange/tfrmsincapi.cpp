#include "exchange/tfrmsincapi.h"
#include "core/bib/bib_estoque.h"

namespace nvx::exchange {

TFrmSincAPI* FrmSincAPI = nullptr;

QString TFrmSincAPI::MostrarEstFFExt(const QString&)
{
    return QString();
}

void TFrmSincAPI::Limpa_SincEstoque(const QString& nbook, const QString& filial)
{
    Bib::LimpaMarketplacesEstoque(nbook, filial);
}

} // namespace nvx::exchange
