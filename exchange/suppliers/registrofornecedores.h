#pragma once

namespace nvx::exchange {

// Registers the on-line suppliers' screen that the main window opens by name
// ("TFrmEstForn", from the command "Fornecedor On Line").
void registraTelasFornecedores();

} // namespace nvx::exchange
