#pragma once
#include "fiscal/nfe_model/dfconversaoimpostos.h"

#include <QString>

// The tax codes of an order item as the item buffer holds them, turned into the
// document model's codes by fixed tables: the ICMS situation and the Simples
// Nacional CSOSN (empty when the text is not one of them), IPI, PIS and COFINS
// (a fall-back code for any other text) and the origin of the goods.
namespace nvx::invoicing {

nfe::TdfCSTIcms AchaCSTICMS(const QString& texto);
nfe::TdfCSOSNIcms AchaCSOSN(const QString& texto);
nfe::TdfCstIpi AchaCSTIPI(const QString& texto);
nfe::TdfCstPis AchaCSTPIS(const QString& texto);
nfe::TdfCstCofins AchaCSTCOFINS(const QString& texto);
nfe::TdfOrigemMercadoria AchaOrig(const QString& texto);

} // namespace nvx::invoicing
