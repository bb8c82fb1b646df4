#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping::atendimento {

// "Diferença Pedido x Recebido" (portrait): the differences of each received
// operation under its header (order, operation word, supplier), its footer (order
// date, invoice, value) and the legend of the kinds.
class TFrmRDifPed : public core::TFrmModRel {
public:
    explicit TFrmRDifPed(db::DataSet& diferencas, QWidget* parent = nullptr);

    report::ReportElement* Tit;
};

} // namespace nvx::shipping::atendimento
