#pragma once
#include "platform/base/currency.h"

// The running sums of the document being built: the totals group, the form's
// public sums and the four sums the complementary notes print.
namespace nvx::invoicing {

struct SomasNFe {
    Currency TotalProd, vlDesc, vImpostos;
    Currency vBC, vICMS, vBCST, vST, vFrete, vSeg, vOutro, vIPI, vPIS, vCOFINS;
    // Own ICMS of the items whose ICMS was charged by substitution (CST 60, CSOSN 500).
    Currency BaseICMSProprio, ICMSProprio;
    // ST and IPI of Simples Nacional returns (CSOSN 900) carried as other expenses.
    Currency STDevSimples, IPIDevSimples;
};

} // namespace nvx::invoicing
