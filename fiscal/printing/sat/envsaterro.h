#pragma once
#include "fiscal/nfe_model/envdfeexception.h"

namespace nvx::sat {

// The errors of the SAT component, with their Portuguese messages.
class ENvSATErro : public nfe::ENvDFeException {
public:
    using nfe::ENvDFeException::ENvDFeException;
};

} // namespace nvx::sat
