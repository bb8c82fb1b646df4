#pragma once
// "Mala Direta": address labels on a Letter sheet, three across of 2.625 x 1 in:
// name, street, district, postal code with city and state.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmRExped3 : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer, read when the form is created.
    explicit TFrmRExped3(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

private:
    nvx::db::MemDataSet trincas_;
};

} // namespace nvx::shipping
