#pragma once
// The values of the document as the receipt printer's DANFC-e prints them:
// money, dates with times, the access key, whether it is authorised yet.
#include "platform/base/currency.h"

#include <QString>

namespace nvx::nfe {
class TDateTime;
class TNFe;
} // namespace nvx::nfe

namespace nvx::danfe {

// Two decimals, "," for decimals and "." for thousands.
QString DinheiroRecibo(Currency valor);
// The program's short date and the time with seconds; empty when not set.
QString DataHoraRecibo(const nfe::TDateTime& dataHora);
// The digits of the document's identifier: its access key (or what it has of one).
QString ChaveRecibo(const nfe::TNFe& NFe);
// The document carries no authorisation protocol yet.
bool SemProtocolo(const nfe::TNFe& NFe);

} // namespace nvx::danfe
