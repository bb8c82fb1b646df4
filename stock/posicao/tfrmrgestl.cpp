/*
 * Builds the landscape layout for a nonzero `grupo`, which BtnVisClick chooses when the branch
 * field is empty.
 */
#include "stock/posicao/tfrmrgestl.h"
#include "stock/posicao/relatorioposicao.h"

namespace nvx::stock {

TFrmRGEstl::TFrmRGEstl(db::DataSet& posicao, int grupo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRGEstl"));
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    MontaRelatorioPosicao(*this, &posicao, {true, grupo}, &titulo);
}

} // namespace nvx::stock
