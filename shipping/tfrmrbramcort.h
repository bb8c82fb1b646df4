#pragma once
// Address labels on continuous stock 142.24 mm wide, one column of 71.4 mm labels.
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmRBramcort : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer.
    explicit TFrmRBramcort(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);
};

} // namespace nvx::shipping
