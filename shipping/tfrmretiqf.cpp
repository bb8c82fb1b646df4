/*
 * Prints small product labels five across: the list is packed into rows of linhas_, and each
 * column's items read the fields with that column's suffix. The form keeps the rows itself, so the
 * list is only needed during construction.
 */
#include "shipping/tfrmretiqf.h"
#include "platform/db/field.h"
#include "platform/report/printers.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

namespace {

constexpr int kColunas = 5;
constexpr qreal kLargura = 28.6;

} // namespace

TFrmREtiqf::TFrmREtiqf(const QList<EtiquetaFolha>& etiquetas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmREtiqf"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    // One row of the report per line of five labels.
    EtiquetasEmLinhas(etiquetas, kColunas, linhas_);
    QR.setData(&linhas_);
    // Five labels of 28.6 take 143 of the 144 mm between the margins.
    auto& b = PaginaEtiqueta(*this, 150, 297, QMarginsF(3, 3, 3, 3), 15.1);
    for (int k = 0; k < kColunas; ++k) {
        const QString s = SufixoColuna(k);
        const qreal x = k * kLargura;
        PoeItem(b, {"QRDBCodigo", 0.8, 0.8, 11, 7, true, CampoDaLinha("CODIGO", s)}, x, s);
        PoeItem(b, {"QRDBIsbn", 0.8, 11.9, 16.5, 7, true, CampoDaLinha("ISBN", s)}, x, s);
        auto& titulo = PoeItem(b, {"QRDBTitulo", 4.0, 0.8, 27.3, 7, false, CampoDaLinha("TITULO", s)}, x, s);
        // Wrapped titles get 4.0 + 6.6 = 10.6 mm, which is where the currency and price line
        // starts.
        titulo.rect.setHeight(mm(6.6));
        titulo.wordWrap = true;
        PoeItem(b, {"QRDBMoeda", 10.6, 0.8, 7, 7, false, CampoDaLinha("MOEDA", s)}, x, s);
        auto& preco = PoeItem(b, {"QRDBPreco", 10.6, 7.9, 19.3, 7, false, CampoDaLinha("PRECO", s)}, x, s);
        preco.alignment = Qt::AlignRight | Qt::AlignTop;
    }
}

void TFrmREtiqf::naImpressora(const QString& impressora)
{
    // A name that isn't installed gives -1, and the printer already selected is kept.
    const int i = int(report::installedPrinters().indexOf(impressora));
    if (i >= 0)
        printerIndex = i;
}

} // namespace nvx::shipping
