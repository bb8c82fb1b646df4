/*
 * Ties the name "TFrmEdInv" to its form class in the shared screen registry.
 */
#include "invoicing/export_invoices/registroinvoices.h"
#include "core/forms/telas.h"
#include "invoicing/export_invoices/tfrmedinv.h"

namespace nvx::invoicing {

void registraTelasInvoices()
{
    core::registraTelaSimples<TFrmEdInv>(QStringLiteral("TFrmEdInv"));
}

} // namespace nvx::invoicing
