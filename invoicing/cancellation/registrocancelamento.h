#pragma once

namespace nvx::invoicing {

// The screens of cancellation, opened by name from the main window's commands: the
// cancellation of orders ("TFrmCancNF") and the NF-e screen in the mode its command
// presets ("TFrmConsultaNFe").
void registraTelasCancelamento();

} // namespace nvx::invoicing
