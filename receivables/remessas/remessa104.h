#pragma once
// The CNAB 400 remittance file of bank 104 (Caixa Econômica Federal), built from
// values alone, and the bank number the work list shows for each title after it.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QList>

namespace nvx::receivables {

// The header, one detail per entry and the trailer. A value that does not fit
// its field is refused (cobranca::EcbCobranca) naming the title and the field.
QList<QByteArray> RegistrosRemessa104(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas);

// The bank number of an entry once sent: the document's digits followed by the
// modulo-11 digit of CARTEIRA + the 15-digit nosso número, without leading
// zeros and zero-filled to 10. A document whose number does not fit is refused
// (cobranca::EcbCobranca) naming the title.
QString NumeroLista104(const ConfigBoleto& config, const EntradaRemessa& entrada);

} // namespace nvx::receivables
