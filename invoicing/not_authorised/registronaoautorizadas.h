#pragma once

namespace nvx::invoicing {

// The not-authorised-notes screen under its name, for the main window's command.
void registraTelasNaoAutorizadas();

} // namespace nvx::invoicing
