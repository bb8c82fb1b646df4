#pragma once
#include "fiscal_export/reports/tfrmrelnotas.h"

namespace nvx::fiscal_export::reports {

// The plain list of entries, exits, the company's own invoices and the cancelled ones.
class TFrmRelNFES : public TFrmRelNotas {
public:
    explicit TFrmRelNFES(const std::vector<LinhaRelFisc>& linhas, QWidget* parent = nullptr);
};

} // namespace nvx::fiscal_export::reports
