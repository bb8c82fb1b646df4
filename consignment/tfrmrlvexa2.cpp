#include "consignment/tfrmrlvexa2.h"
#include "consignment/relatorioexame.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"

namespace nvx::consignment {

TFrmRlvexa2::TFrmRlvexa2(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRlvexa2"));
    PaisagemExame(*this);
    db::DataSet* d = &lista;
    QR.setData(d);
    core::TituloRelatorio(*this, &titulo);
    // The "Cliente" line: code and name.
    core::TituloRelatorio(*this, &subtitulo);
    ColunasItensExame(*this, d);
    TotaisExame(*this, *QRBand1, QStringLiteral("Total de livros (Utilizando preço da nota emitida)"), -1, 450, 796, 870,
                "TotGeral");
}

} // namespace nvx::consignment
