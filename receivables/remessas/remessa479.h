#pragma once
// The CNAB 400 remittance file of bank 479 (BankBoston), built from values alone; the
// bank assigns the nosso número.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace nvx::receivables {

// The header, which the instalment file of the bank shares.
QByteArray CabecalhoRemessa479(const DadosRemessa& dados);

// The header, one detail per entry and the trailer. A value that does not fit
// its field is refused (cobranca::EcbCobranca) naming the title and the field.
QList<QByteArray> RegistrosRemessa479(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas);

// The warnings of payers whose address is longer than the 37 positions of the
// record; the record is written with the address cut.
QStringList AvisosEndereco479(const std::vector<EntradaRemessa>& entradas);

} // namespace nvx::receivables
