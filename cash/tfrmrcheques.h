#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

// "Cheques Pré Datados": the cheques of the list by due date, each day's total and
// the running total, the period's count and total.
class TFrmRCheques : public core::TFrmModRel {
public:
    explicit TFrmRCheques(db::DataSet& crec, QWidget* parent = nullptr);

    QString tit;
    QString Tit2;
};

} // namespace nvx::cash
