#pragma once
#include "fiscal/nfe_model/dfconversao.h"

#include <QString>

// Which virtual contingency service takes the NF-e of an issuer's state while the
// state's own service is down: the national one (SVC-AN) for the states listed in
// the table data/svc_an.txt, built into the program, and SVC-RS for the others.
namespace nvx::invoicing {

// teSVCAN or teSVCRS for the two-letter state.
nfe::TdfTipoEmissao FormaContingenciaSVC(const QString& uf);

} // namespace nvx::invoicing
