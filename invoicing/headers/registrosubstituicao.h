#pragma once

namespace nvx::invoicing {

// The screens that replace a document (an NF-e for a coupon's sale, a new invoice for
// an issued one), registered for the main window's commands.
void registraTelasSubstituicao();

} // namespace nvx::invoicing
