#pragma once
#include "fiscal/nfe_model/tdatetime.h"

namespace nvx::cfe {

using nfe::TDateTime;

// The moment of a coupon held as one date and time, `dhEmi`, with its day
// (`dEmi`) and its time of day (`hEmi`) as views: setting one of the views
// keeps the other part.
class TEmissao {
public:
    TDateTime dhEmi;

    TDateTime dEmi() const;
    TDateTime hEmi() const;
    void setdEmi(TDateTime dia);
    void sethEmi(TDateTime hora);
};

} // namespace nvx::cfe
