#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <vector>

namespace nvx::fiscal_export::reports {

struct LinhaGia;

// "Resumo da GIA por CFOP" / "Resumo da GIA por Estado": one line per CFOP with the
// accounting value, ICMS base and value, exempt value and substitution base and
// value, and the sums of each group of entries or exits (of a state).
class TFrmRelGIA : public core::TFrmModRel {
public:
    TFrmRelGIA(const std::vector<LinhaGia>& linhas, bool porEstado, QWidget* parent = nullptr);

    QString Tit, Tit2;

private:
    db::MemDataSet RelNF;
};

} // namespace nvx::fiscal_export::reports
