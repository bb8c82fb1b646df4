#pragma once

// What the SAT component asks of the receipt linked to it: the link back to
// the component and the two prints. The receipt components implement it
// (each keeps its own side of the link and, going away, clears the
// component's side through TNvSAT::SetExtrato(nullptr)).
namespace nvx::cfe {
class TCFe;
}
namespace nvx::cfecanc {
class TCFeCanc;
}

namespace nvx::sat {

class TNvSAT;

class TNvSATExtratoBase {
public:
    virtual ~TNvSATExtratoBase() = default;

    virtual TNvSAT* NvSAT() const = 0;
    // Links the receipt to the component (nullptr: unlinks); the component
    // calls it to keep both sides the same.
    virtual void SetNvSAT(TNvSAT* componente) = 0;

    // The sale receipt of the coupon given, or of the component's.
    virtual void ImprimirExtrato(const cfe::TCFe* ACFe = nullptr) = 0;
    // The cancellation receipt of the documents given, or of the component's.
    virtual void ImprimirExtratoCancelamento(const cfe::TCFe* ACFe = nullptr,
                                             const cfecanc::TCFeCanc* ACFeCanc = nullptr) = 0;
};

} // namespace nvx::sat
