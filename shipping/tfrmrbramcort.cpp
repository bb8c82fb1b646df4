/*
 * Lays out one address label as a band that the report repeats for each row of the caller's
 * buffer, which is rewound first and must stay alive until printing ends.
 */
#include "shipping/tfrmrbramcort.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

TFrmRBramcort::TFrmRBramcort(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRBramcort"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    malaDir.first();
    QR.setData(&malaDir);
    // Four labels fit a page: 317.5 less the two 5.08 margins leaves 307.34 mm, and 4 x 71.4 is
    // 285.6.
    auto& b = PaginaEtiqueta(*this, 142.24, 317.5, QMarginsF(5.08, 5.08, 5.08, 5.08), 71.4);
    const ItemEtiqueta itens[] = {
        {"QRLabel1", 24.6, 5.8, 119.1, 10, true, TextoFixo(u8("DESTINATÁRIO:"))},
        {"QRDBText1", 30.4, 5.8, 119.1, 10, false, CampoDaLinha("NOME")},
        {"QRDBText2", 36.8, 5.8, 119.1, 10, false, CampoDaLinha("ENDERECO")},
        {"QRDBText3", 42.9, 5.8, 119.1, 10, false, CampoDaLinha("BAIRRO")},
        {"QRDBText4", 48.9, 5.8, 20.9, 10, false, CampoDaLinha("CEP")},
        {"QRDBText5", 48.9, 29.1, 95.8, 10, false, CidadeUF()},
    };
    for (const ItemEtiqueta& i : itens)
        PoeItem(b, i);
}

} // namespace nvx::shipping
