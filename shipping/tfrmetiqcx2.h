#pragma once
// The box label without sender on Letter paper, 78.3 mm per label, the postal code in bold.
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmEtiqCx2 : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer.
    explicit TFrmEtiqCx2(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);
};

} // namespace nvx::shipping
