#pragma once
#include <QString>

namespace nvx::core {

// The generic code registries of the main window (statuses, banks, customer types,
// sections, specialities): Cad set on the table of the entry that fired, then the
// code registry opened with the table's caption. Any entry other than the four
// named ones opens the specialities.
void MnuESB(const QString& remetente);

// Registers MnuESB under each entry that fires it.
void registraComandosCadastros();

} // namespace nvx::core
