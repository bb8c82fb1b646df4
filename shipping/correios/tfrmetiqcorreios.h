#pragma once
// One Correios label per page, 10 x 15 cm, for the label printer.
#include "shipping/correios/tfrmetiqcorreiosbase.h"

namespace nvx::correios {

class TFrmEtiqCorreios : public TFrmEtiqCorreiosBase {
public:
    explicit TFrmEtiqCorreios(nvx::db::DataSet& etiquetas, QWidget* parent = nullptr);
};

} // namespace nvx::correios
