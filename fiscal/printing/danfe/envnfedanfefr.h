#pragma once
#include "fiscal/nfe_model/envdfeexception.h"

namespace nvx::danfe {

// The errors of the DANFE printed from report definition files, each with the
// message the issuing service shows.
class ENvNFeDANFEFR : public nfe::ENvDFeException {
public:
    using ENvDFeException::ENvDFeException;
};

} // namespace nvx::danfe
