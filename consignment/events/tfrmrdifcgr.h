#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// "Auditoria": the open send items of an event with the sums of sent, written-off
// and open quantities, under `titulo`.
class TFrmRDifCgr : public core::TFrmModRel {
public:
    explicit TFrmRDifCgr(db::DataSet& envios, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::consignment
