#include "invoicing/tfrmnfe.h"

namespace nvx::invoicing {

TFrmNFE* FrmNFE = nullptr;

TFrmNFE::TFrmNFE() = default;

bool TFrmNFE::StatusServicoNFe(const QString&)
{
    return true;
}

bool TFrmNFE::EnviarNFCeOffLine()
{
    return true;
}

} // namespace nvx::invoicing
