#pragma once
// Test coupons built in memory: a production sale of two books and its
// cancellation, for the receipts' tests to vary.
namespace nvx::cfe {
class TCFe;
}
namespace nvx::cfecanc {
class TCFeCanc;
}

namespace nvx::sat::teste {

// Coupon 123 of SAT 900.004.019 in production: two books, one with the taxes
// of the item, a consumer with CPF and name, cash and card with change, the
// taxpayer's notes, a normal-regime issuer.
void VendaSAT(cfe::TCFe& c);
// The cancellation (coupon 124) of that sale.
void CancelamentoSAT(const cfe::TCFe& venda, cfecanc::TCFeCanc& k);

} // namespace nvx::sat::teste
