/*
 * Builds the ungrouped invoice list: rows are whole invoices and the product column reads "Vl
 * Produtos".
 */
#include "fiscal_export/reports/tfrmrelnfes.h"

namespace nvx::fiscal_export::reports {

TFrmRelNFES::TFrmRelNFES(const std::vector<LinhaRelFisc>& linhas, QWidget* parent)
    : TFrmRelNotas(linhas, false, "Vl Produtos", std::nullopt, parent)
{
    setObjectName(QStringLiteral("FrmRelNFES"));
}

} // namespace nvx::fiscal_export::reports
