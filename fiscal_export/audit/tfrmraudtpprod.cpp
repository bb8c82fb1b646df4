/*
 * Lays out the printed audit list over the dataset the caller passes, one detail line per record
 * and a closing count. It keeps no copy of the rows, so the dataset must outlive the report, and
 * printing moves its current record.
 */
#include "fiscal_export/audit/tfrmraudtpprod.h"
#include "core/forms/listarelatorio.h"
#include "platform/db/dataset.h"

namespace nvx::fiscal_export::audit {

TFrmRAudTpProd::TFrmRAudTpProd(db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAudTpProd"));
    Tit = QStringLiteral("Auditoria - Tipo de Produto/NCM em Notas de Entrada");
    QR.setData(&linhas);
    // Static because its address is handed over, as is that of the member Tit; a plain local would
    // be gone when the constructor ends.
    static const QString semSubtitulo;
    core::TitulosLista(*this, &Tit, &semSubtitulo);
    db::DataSet* ds = &linhas;
    // Each column gives its left edge and width, 2 units apart: 52 + 230 = 282, and the next
    // starts at 284.
    core::ColunasLista(*this, *DetailBand1,
                       {{"#Produto", 0, 50, core::TextoDoCampo(ds, "NBOOK")},
                        {"Descrição", 52, 230, core::TextoDoCampo(ds, "TITLE")},
                        {"Tipo", 284, 34, core::TextoDoCampo(ds, "TPPROD")},
                        {"Nome do Tipo de Produto", 320, 190, core::TextoDoCampo(ds, "NOME")},
                        {"NCM", 512, 70, core::TextoDoCampo(ds, "NCM")},
                        {"Tipo NF", 584, 50, core::TextoDoCampo(ds, "MOV_TIPO")},
                        {"NCM NF", 636, 80, core::TextoDoCampo(ds, "MOV_NCM")}});
    auto& rotulo = QRBand1->addLabel(QStringLiteral("QRLabel1"), {0, 4, 120, 18}, QStringLiteral("Qtde de Produtos"));
    rotulo.font.setBold(true);
    auto& qtde = QRBand1->addText(QStringLiteral("QRExpr1"), {122, 4, 60, 18}, [ds](const report::ReportContext&) {
        return QVariant(QString::number(ds->recordCount()));
    });
    qtde.font.setBold(true);
}

} // namespace nvx::fiscal_export::audit
