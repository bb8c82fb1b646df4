#pragma once
// Remittances the tests write: the three reference titles and titles with extreme values.
#include "boleto/legacy/tcbcobranca.h"

#include <QString>

namespace fixturas {

// Registers the six writers (once) and answers the folder of the reference files.
QString pastaDados();

// The beneficiary, account and wallet used for `banco`, with three titles: an
// accented payer, a protest date 5 days after the due date, two instruction lines.
nvx::cobranca::TcbCobranca cobrancaReferencia(const QString& banco, const QString& arquivo);

// Three titles of `banco` with long, empty and accented values.
nvx::cobranca::TcbCobranca cobrancaExtremos(const QString& banco, const QString& arquivo);

// The file's bytes (empty when it does not exist).
QByteArray lerArquivo(const QString& caminho);

} // namespace fixturas
