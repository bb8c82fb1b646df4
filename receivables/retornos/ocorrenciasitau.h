#pragma once
#include <QStringList>

namespace nvx::receivables {

// The occurrence table of bank 341's returns: line N is code N ("01" to "76"), a ";"
// and its description, or the bare code where the bank gives no text.
QStringList OcorrenciasItau();

} // namespace nvx::receivables
