#pragma once
// An independent checker of the published EFD-Contribuições layout, with its own table
// of registers: hierarchy, field counts, dates, numbers, references, blocks and counts.
#include <QByteArray>
#include <QStringList>

namespace nvx::fiscal_export::sped_contribuicoes::teste {

// The faults of the file; empty when it follows the layout.
QStringList VerificaLeiauteContribuicoes(const QByteArray& arquivo);

} // namespace nvx::fiscal_export::sped_contribuicoes::teste
