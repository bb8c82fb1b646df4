#pragma once
// The recipient label of an order in its small size, 100 x 75 mm: the same fields
// as TFrmEtiqDest.
#include "shipping/tfrmetiqdest.h"

namespace nvx::shipping {

class TFrmEtiqDest2 : public TFrmEtiqDest {
public:
    explicit TFrmEtiqDest2(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);
};

} // namespace nvx::shipping
