/*
 * Builds the half-page box label from texts held in the form's own members rather than in the
 * buffer's columns, so the data set given to QR sets only how many labels print. The constructor
 * places the items through two helpers, fixo for constant captions and texto for members the
 * caller may still change until printing.
 */
#include "shipping/tfrmetiqcx1.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

using nvx::report::ReportContext;
using nvx::report::ReportElement;

TFrmEtiqCx1::TFrmEtiqCx1(nvx::db::DataSet& malaDir, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmEtiqCx1"));
    QR.setData(&malaDir);
    // Letter paper, half a page per label.
    Etiqueta = &PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(10, 10, 10, 10), 129.1);
    auto& b = *Etiqueta;
    const auto fixo = [&](const char* nome, qreal topo, qreal esquerda, qreal pontos, bool negrito,
                          const QString& t) {
        // The lambda keeps its own copy of t, since the caption passed in is a temporary.
        TextoEtiqueta(b, QString::fromLatin1(nome), mm(topo, esquerda, 150, 8), pontos, negrito,
                      [t](const ReportContext&) -> QVariant { return t; });
    };
    // The recipient lines take the width of the band; the box and invoice lines end
    // where the sender block begins.
    const auto texto = [&](const char* nome, qreal topo, qreal esquerda, qreal pontos, bool negrito,
                           const QString& t) {
        // NOME at 21.4 gets 174.4 mm; NFISCAL, lower than 90 and left of 86, gets 64.6 and stops
        // at the sender block; LblNome, starting at 86, gets 109.8.
        const qreal largura = topo > 90 && esquerda < 86 ? 86 - esquerda : 195.8 - esquerda;
        // Captures t by reference to read the member at printing, so texto must be given members
        // and never a temporary.
        TextoEtiqueta(b, QString::fromLatin1(nome), mm(topo, esquerda, largura, 8), pontos, negrito,
                      [&t](const ReportContext&) -> QVariant { return t; });
    };
    fixo("QRLabel1", 13.5, 21.4, 14, true, QString::fromUtf8("DESTINATÁRIO:"));
    texto("NOME", 21.4, 21.4, 14, false, NOME);
    texto("ENDERECO", 29.6, 21.4, 14, false, ENDERECO);
    texto("CEPCIDUF", 38.1, 21.4, 14, false, CEPCIDUF);
    texto("QRLabel3", 101.6, 21.4, 14, false, QRLabel3);
    texto("NFISCAL", 109.3, 21.4, 14, false, NFISCAL);
    fixo("QRLabel2", 94.5, 86.0, 10, true, QStringLiteral("REMETENTE:"));
    texto("LblNome", 100.8, 86.0, 10, true, LblNome);
    texto("LblEnd", 107.2, 86.0, 10, true, LblEnd);
    texto("LblCepCidUF", 113.5, 86.0, 10, true, LblCepCidUF);
}

} // namespace nvx::shipping
