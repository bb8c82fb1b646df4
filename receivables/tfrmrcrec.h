#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Contas a Receber": the titles chosen, grouped by customer ("Total do cliente:") or
// by due date ("Total do dia:"), each group with its total and the running total,
// and the period's total at the end.
class TFrmRCrec : public core::TFrmModRel {
public:
    TFrmRCrec(db::DataSet& crec, bool porCliente, const QString& titulo, const QString& tit, const QString& subTit,
              QWidget* parent = nullptr);
};

} // namespace nvx::receivables
