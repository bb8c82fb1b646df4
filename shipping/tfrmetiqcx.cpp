/*
 * Lays out the box label whose recipient, box and invoice come from the buffer's current row,
 * while the sender lines come from members of the form. The constructor only binds value functions
 * to positions; the texts are fetched at printing, so malaDir and the form must live until then.
 * Between the 10 mm margins 259.4 mm remain, enough for two labels of 129.1.
 */
#include "shipping/tfrmetiqcx.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

TFrmEtiqCx::TFrmEtiqCx(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmEtiqCx"));
    malaDir.first();
    QR.setData(&malaDir);
    // Letter paper, half a page per label.
    auto& b = PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(10, 10, 10, 10), 129.1);
    // Takes a pointer to the member, not its text, so lines set after construction still print.
    const auto remetente = [this](QString TFrmEtiqCx::*linha) {
        return [this, linha](const nvx::report::ReportContext&) -> QVariant { return this->*linha; };
    };
    // The box and invoice lines end where the sender block begins.
    const qreal curta = 89.7 - 21.4 - 1;
    // The columns are name, top, left, width, points, bold and value. With curta at 67.3 the box
    // line runs from 21.4 to 88.7, 1 mm short of the sender block.
    const ItemEtiqueta itens[] = {
        {"QRLabel1", 13.5, 21.4, 150, 14, true, TextoFixo(u8("DESTINATÁRIO:"))},
        {"QRDBText1", 22.2, 21.4, 170, 14, false, CampoDaLinha("NOME")},
        {"QRDBText2", 30.2, 21.4, 170, 14, false, CampoDaLinha("ENDERECO")},
        {"QRDBText3", 37.8, 21.4, 170, 14, false, CampoDaLinha("BAIRRO")},
        {"QRDBText4", 45.8, 21.4, 170, 14, false, CepCidadeUF()},
        {"QRDBText5", 53.7, 21.4, 170, 14, false, CampoDaLinha("PAIS")},
        {"QRLabel2", 94.5, 89.7, 100, 10, true, TextoFixo(QStringLiteral("REMETENTE:"))},
        {"LblNome", 100.8, 89.7, 105, 10, true, remetente(&TFrmEtiqCx::LblNome)},
        {"LblEnd", 107.2, 89.7, 105, 10, true, remetente(&TFrmEtiqCx::LblEnd)},
        {"LblCepCidUF", 113.5, 89.7, 105, 10, true, remetente(&TFrmEtiqCx::LblCepCidUF)},
        {"QRDBText6", 102.1, 21.4, curta, 14, false, CampoDaLinha("CAIXA")},
        {"QRNF", 109.5, 21.7, curta, 14, false, LinhaNF()},
    };
    for (const ItemEtiqueta& i : itens)
        PoeItem(b, i);
}

} // namespace nvx::shipping
