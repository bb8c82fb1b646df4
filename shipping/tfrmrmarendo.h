#pragma once
// The collection labels on an A4 sheet, two columns of 99.5 x 33.9 mm: salesperson, party,
// job title, the open receivables and the company.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmRMarendo : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer, read when the form is created.
    explicit TFrmRMarendo(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

private:
    nvx::db::MemDataSet pares_;
};

} // namespace nvx::shipping
