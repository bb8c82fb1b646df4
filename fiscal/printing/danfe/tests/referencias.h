#pragma once
// The reviewed JSON files the DANFE datasets are compared with.
#include <QByteArray>

namespace nvx::danfe::teste {

// Compares `json` with the reviewed file `nome`.json of the golden folder; a
// missing file fails (NVX_GRAVAR_GOLDEN=1 writes it for review).
void CompararComReferencia(const QByteArray& json, const char* nome);

} // namespace nvx::danfe::teste
