/*
 * Builds the grouped price-list report; it passes the address of titulo, so callers can set the
 * title after construction.
 */
#include "stock/listas/tfrmrglpest.h"
#include "stock/listas/relatoriolpest.h"

namespace nvx::stock {

TFrmRGLpEst::TFrmRGLpEst(db::DataSet& lista, const CriteriosListaPrecos& criterios, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRGLpEst"));
    setWindowTitle(QStringLiteral("Lista de Preços do Estoque"));
    MontaRelatorioLpEst(*this, &lista, criterios, true, &titulo);
}

} // namespace nvx::stock
