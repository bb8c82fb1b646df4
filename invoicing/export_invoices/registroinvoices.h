#pragma once

namespace nvx::invoicing {

// Registers the invoice list for the main window's "Invoices" command.
void registraTelasInvoices();

} // namespace nvx::invoicing
