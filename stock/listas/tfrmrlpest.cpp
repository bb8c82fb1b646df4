/*
 * Builds the ungrouped price-list report; titulo goes by address because callers fill it in only
 * once the object exists.
 */
#include "stock/listas/tfrmrlpest.h"
#include "stock/listas/relatoriolpest.h"

namespace nvx::stock {

TFrmRLpEst::TFrmRLpEst(db::DataSet& lista, const CriteriosListaPrecos& criterios, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRLpEst"));
    setWindowTitle(QStringLiteral("Lista de Preços do Estoque"));
    MontaRelatorioLpEst(*this, &lista, criterios, false, &titulo);
}

} // namespace nvx::stock
