#pragma once
#include "platform/base/currency.h"

#include <QString>

// The quote header columns that the result screen's side actions change: the notes,
// the delivery address and the freight. Each write touches only its own columns,
// keyed by the quote's number, so that what another workstation changed in the same
// header meanwhile (a status, a payment) stays as it is. Every write stamps the
// web-shop synchronisation mark with the server's clock. No screen here.
namespace nvx::orders {

// `OBS` of quote `nped`. False when there is no such quote any more.
bool GravaObsOrcamento(int nped, const QString& obs);
// `ENTREGA` of quote `nped`: the delivery address row. False when there is no such quote.
bool GravaEntregaOrcamento(int nped, int entrega);
// The freight of quote `nped`: carrier `transp` and freight `novo`, `VLPED` moved in the
// statement by `novo` less `lido`, only while `VLOUTROS` is still `lido` (the freight
// the screen read). False when the header changed meanwhile or is gone: nothing is
// written. A negative freight raises std::invalid_argument.
bool GravaFreteOrcamento(int nped, const QString& transp, Currency lido, Currency novo);

} // namespace nvx::orders
