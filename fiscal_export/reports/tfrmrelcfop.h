#pragma once
#include "fiscal_export/reports/tfrmrelnotas.h"

namespace nvx::fiscal_export::reports {

// Sales or purchases by CFOP: the items of each invoice summed per CFOP, grouped by
// CFOP with its nature and region.
class TFrmRelCFOP : public TFrmRelNotas {
public:
    explicit TFrmRelCFOP(const std::vector<LinhaRelFisc>& linhas, QWidget* parent = nullptr);

    void LimpaRelCFOP(const QString& titOp) { Resumo(titOp); }
};

} // namespace nvx::fiscal_export::reports
