#pragma once
#include <stdexcept>

namespace nvx::receivables {

// Another workstation changed one of the listed instalments since they were listed
// (no longer open, another value, already stamped); nothing was written: "Uma das
// parcelas foi alterada em outra estação. Filtre novamente."
class ParcelaAlterada : public std::runtime_error {
public:
    ParcelaAlterada();
};

} // namespace nvx::receivables
