#pragma once
// The packing list of one PLP ("Visualização do Relatório", A4): the sender, the
// labels with their invoice and service in boxes, the totals and the lines the
// postal counter signs. Previewed, then printed on the order printer, 2 copies.
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::correios {

class TFrmPLPCorreios : public nvx::core::TFrmModRel {
public:
    // The rows of `etiquetas` (one PLP's ETIQUETAS rows, in their order).
    explicit TFrmPLPCorreios(nvx::db::DataSet& etiquetas, QWidget* parent = nullptr);

    nvx::report::ReportBand *PageHeaderBand1, *PageFooterBand1;
};

} // namespace nvx::correios
