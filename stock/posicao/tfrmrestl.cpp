/*
 * Builds the ungrouped landscape layout over rows the caller keeps open; both BtnVisClick and
 * EstNeg use it.
 */
#include "stock/posicao/tfrmrestl.h"
#include "stock/posicao/relatorioposicao.h"

namespace nvx::stock {

TFrmREstl::TFrmREstl(db::DataSet& posicao, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmREstl"));
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    MontaRelatorioPosicao(*this, &posicao, {true, 0}, &titulo);
}

} // namespace nvx::stock
