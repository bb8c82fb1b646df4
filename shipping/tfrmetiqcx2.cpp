/*
 * Lays out the box label without a sender block, its row values taken from the buffer at printing,
 * so malaDir must live until then. The constructor rewinds the buffer, sizes the band and places
 * the items from one table.
 */
#include "shipping/tfrmetiqcx2.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

TFrmEtiqCx2::TFrmEtiqCx2(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmEtiqCx2"));
    malaDir.first();
    QR.setData(&malaDir);
    // Of the 279.4 mm, 259.4 remain between the margins, so three labels of 78.3 fit on a page.
    auto& b = PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(10, 10, 10, 10), 78.3);
    // PAIS and CEP are cut to 105 mm, ending at 126.4, which leaves room for CAIXA and the invoice
    // line at 129.4.
    const ItemEtiqueta itens[] = {
        {"QRLabel1", 13.5, 21.4, 150, 14, true, TextoFixo(u8("DESTINATÁRIO:"))},
        {"QRDBText1", 22.2, 21.4, 170, 14, false, CampoDaLinha("NOME")},
        {"QRDBText2", 30.2, 21.4, 170, 14, false, CampoDaLinha("ENDERECO")},
        {"QRDBText3", 37.8, 21.4, 170, 14, false, CampoDaLinha("BAIRRO")},
        {"QRDBText4", 45.8, 21.4, 170, 14, false, CidadeUF()},
        {"QRDBText5", 53.7, 21.4, 105, 14, false, CampoDaLinha("PAIS")},
        {"QRDBText6", 62.4, 21.4, 105, 14, true, CampoDaLinha("CEP")},
        {"QRDBText7", 56.9, 129.4, 66, 14, false, CampoDaLinha("CAIXA")},
        {"QRNF", 64.3, 129.4, 66, 14, false, LinhaNF()},
    };
    for (const ItemEtiqueta& i : itens)
        PoeItem(b, i);
}

} // namespace nvx::shipping
