#pragma once

class QLineEdit;

namespace nvx::exchange::marketplace {

// The output file typed in `edArq` checked before anything is written: empty gives
// "Selecione uma pasta de destino antes de continuar.", a folder that does not exist
// "Selecione uma pasta válida." (titled "Erro", focus on the edit). True when fine.
bool DestinoValido(QLineEdit* edArq);

} // namespace nvx::exchange::marketplace
