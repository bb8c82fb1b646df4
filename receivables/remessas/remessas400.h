#pragma once
// The CNAB 400 files that the remittance dialog writes itself for banks 104,
// 756, 399, 422 and 479, chosen by bank code.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QStringList>

namespace nvx::receivables {

// Whether `banco` is one of the five.
bool TemRemessa400(const QString& banco);

// The file's bytes: the bank's records, through the last guard (400 bytes each,
// 32-126 but the "Ç" of 756's header), CR LF after every line. A value that does
// not fit is refused (cobranca::EcbCobranca) naming the title and the field.
QByteArray ArquivoRemessa400(const QString& banco, const DadosRemessa& dados,
                             const std::vector<EntradaRemessa>& entradas);

// The warnings to show, all together, before the file is written (479's long addresses).
QStringList AvisosRemessa400(const QString& banco, const std::vector<EntradaRemessa>& entradas);

} // namespace nvx::receivables
