/*
 * Hands the report builder the addresses of the caller's rows and of `titulo`, which BtnVisClick
 * fills after construction.
 */
#include "stock/posicao/tfrmrest.h"
#include "stock/posicao/relatorioposicao.h"

namespace nvx::stock {

TFrmREst::TFrmREst(db::DataSet& posicao, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmREst"));
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    MontaRelatorioPosicao(*this, &posicao, {false, 0}, &titulo);
}

} // namespace nvx::stock
