#pragma once
#include "fiscal_export/reports/tfrmrelnotas.h"

namespace nvx::fiscal_export::reports {

// The invoices grouped by CFOP (by CFOP and nature for "Todas as Operações", by state
// for "Vendas por Estado"), each group closed by its label and sums.
class TFrmRelNFVd : public TFrmRelNotas {
public:
    // `nomeEstado` gives a state's name for the labels of kind "V" (empty: none).
    TFrmRelNFVd(const std::vector<LinhaRelFisc>& linhas, const QString& tipoRel,
                const std::function<QString(const QString&)>& nomeEstado, QWidget* parent = nullptr);

    void LimpaRelVd(const QString& titOp) { Resumo(titOp); }
};

} // namespace nvx::fiscal_export::reports
