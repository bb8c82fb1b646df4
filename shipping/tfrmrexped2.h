#pragma once
// Address labels on a Letter sheet, two columns of 95.25 x 25.4 mm: name, street and district,
// postal code with city and state.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmRExped2 : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer, read when the form is created.
    explicit TFrmRExped2(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

private:
    nvx::db::MemDataSet pares_;
};

} // namespace nvx::shipping
