#pragma once

namespace nvx::invoicing {

// The incoming-note header (TFrmCabNF) and the header of other operations
// (TFrmCabONF), each opened by its main-window command with the command's presets.
void registraTelasCabecalhos();

} // namespace nvx::invoicing
