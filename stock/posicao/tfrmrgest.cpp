/*
 * Builds the portrait layout for a nonzero `grupo`, the index chosen in EdtGrupo: 1 for publisher,
 * 2 for speciality.
 */
#include "stock/posicao/tfrmrgest.h"
#include "stock/posicao/relatorioposicao.h"

namespace nvx::stock {

TFrmRGEst::TFrmRGEst(db::DataSet& posicao, int grupo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRGEst"));
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    MontaRelatorioPosicao(*this, &posicao, {false, grupo}, &titulo);
}

} // namespace nvx::stock
