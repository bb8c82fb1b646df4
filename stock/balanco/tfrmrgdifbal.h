#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// A count sheet's listing grouped by publisher: each product counted with its
// location and barcode, a "Checado" column to tick by hand, the publisher's total,
// the total counted and the number of titles.
class TFrmRGDifBal : public core::TFrmModRel {
public:
    explicit TFrmRGDifBal(db::DataSet& linhas, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
