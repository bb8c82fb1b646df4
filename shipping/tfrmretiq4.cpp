/*
 * Prints product labels four across by packing them into rows of linhas_, where each column's
 * fields carry its own suffix. The constructor then builds the same four elements once per column,
 * shifted sideways and bound to that suffix. The form owns the rows, so the caller's list is only
 * needed during construction.
 */
#include "shipping/tfrmretiq4.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

namespace {

// Used both to pack the rows and to place the columns, which must agree.
constexpr int kColunas4 = 4;
// The stock's published template: 7.62 mm side margins, 12.7 mm top and bottom,
// labels 2.05 in apart across.
constexpr qreal kPasso4 = 52.07;
// The EAN-13 of libzint (BARCODE_EANX).
constexpr int kEan13 = 13;

QString campoDe(const report::ReportContext& ctx, const QString& nome)
{
    // No dataset or no such field counts as empty text.
    const db::Field* f = ctx.data ? ctx.data->findField(nome) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TFrmREtiq4::TFrmREtiq4(const QList<EtiquetaFolha>& etiquetas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmREtiq4"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    EtiquetasEmLinhas(etiquetas, kColunas4, linhas_);
    QR.setData(&linhas_);
    // 279.4 less the two 12.7 margins leaves 254 mm, exactly twenty rows of 12.7.
    auto& b = PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(7.62, 12.7, 7.62, 12.7), 12.7);
    for (int k = 0; k < kColunas4; ++k) {
        const QString s = SufixoColuna(k);
        const qreal x = k * mm(kPasso4);
        // Runs at print time for each row, so it holds its own copy of the suffix. It hides the
        // barcode and price where the label has no ISBN.
        const auto temCodigo = [s](const report::ReportContext& ctx) {
            return !campoDe(ctx, QStringLiteral("ISBN") + s).isEmpty();
        };
        const auto texto = [&](const char* nome, const char* campo, const QRectF& r, qreal pontos, bool negrito) {
            auto& e = TextoEtiqueta(b, QString::fromLatin1(nome) + s, r.translated(x, 0), pontos, negrito,
                                    CampoDaLinha(campo, s));
            e.alignment = Qt::AlignLeft | Qt::AlignTop;
            return &e;
        };
        texto("QRDBTitulo", "TITULO", QRectF(3, 3, 160, 10), 6, false);
        texto("QRDBAutor", "AUTOR", QRectF(3, 13, 160, 10), 6, false);
        auto& barras = b.add(report::ReportElement::Kind::Barcode, QStringLiteral("QRBarras") + s,
                             QRectF(3 + x, 26, 105, 18));
        barras.symbology = kEan13;
        barras.value = CampoDaLinha("ISBN", s);
        barras.visibleWhen = temCodigo;
        auto* preco = texto("QRDBPreco", "PRECO", QRectF(111, 29, 51, 14), 8, true);
        preco->alignment = Qt::AlignRight | Qt::AlignTop;
        preco->visibleWhen = temCodigo;
    }
}

} // namespace nvx::shipping
