#pragma once
// Correios labels of 10 x 15 cm two across an A4 sheet.
#include "shipping/correios/tfrmetiqcorreiosbase.h"

namespace nvx::correios {

class TFrmEtiqCorreios2 : public TFrmEtiqCorreiosBase {
public:
    explicit TFrmEtiqCorreios2(nvx::db::DataSet& etiquetas, QWidget* parent = nullptr);
};

} // namespace nvx::correios
