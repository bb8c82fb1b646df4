#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

struct CriteriosReceb;

// "Recebimentos": the titles chosen, grouped by the chosen date ("Total do dia:") or
// by payment form ("Total de "), each group with its count and total and the running
// sums of the four values, and the period's totals at the end; the summary leaves
// the titles out.
class TFrmRReceb : public core::TFrmModRel {
public:
    TFrmRReceb(db::DataSet& crec, const CriteriosReceb& c, const QString& titulo, QWidget* parent = nullptr);
};

} // namespace nvx::receivables
