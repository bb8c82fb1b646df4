#pragma once
// Address labels on Pimaco 6183/6283 Letter sheets, two columns of 101.3 x 50.8 mm, with
// carrier, tracking code, order, invoice and value.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmRPimaco6183 : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer, read when the form is created.
    explicit TFrmRPimaco6183(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

private:
    nvx::db::MemDataSet pares_;
};

} // namespace nvx::shipping
