#pragma once
// The CNAB 400 remittance file of bank 399 (HSBC), built from values alone; the
// bank assigns the nosso número.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QList>

namespace nvx::receivables {

// The header, one detail per entry and the trailer. A value that does not fit
// its field is refused (cobranca::EcbCobranca) naming the title and the field.
QList<QByteArray> RegistrosRemessa399(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas);

} // namespace nvx::receivables
