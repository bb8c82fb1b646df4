/*
 * Lays out one customer's exam items by combining the shared exam heading, item columns and
 * totals; the caller's dataset supplies the rows and must outlive the form.
 */
#include "consignment/tfrmrlvexa2.h"
#include "consignment/relatorioexame.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"

namespace nvx::consignment {

TFrmRlvexa2::TFrmRlvexa2(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRlvexa2"));
    db::DataSet* d = &lista;
    IniciaRelatorioExame(*this, d, &titulo, &subtitulo, true);
    ColunasItensExame(*this, d);
    TotaisExame(*this, *QRBand1, QStringLiteral("Total de livros (Utilizando preço da nota emitida)"), -1, 450, 796, 870,
                "TotGeral");
}

} // namespace nvx::consignment
