#pragma once

namespace nvx::invoicing {

// The consult of invoices and orders, its copy dialog, the order viewer and the NF-e
// service status dialog, registered by name; the not-authorised notes list opens its
// "Visualizar" in the viewer.
void registraTelasConsulta();

} // namespace nvx::invoicing
