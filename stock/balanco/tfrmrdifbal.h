#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// A stock-take comparison (two sheets, or stock and a sheet) grouped by publisher:
// each product with both figures and their difference, and the totals.
class TFrmRDifBal : public core::TFrmModRel {
public:
    // `folhas`: the two sheets compared ("Ctg1"/"Ctg2"), otherwise stock and sheet.
    TFrmRDifBal(db::DataSet& linhas, bool folhas, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
