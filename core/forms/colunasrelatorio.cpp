/*
 * Fills the bands of a report form with a title and columns, and sends the report to the viewer or
 * printer. The value functions run when the report asks for a value, not when the layout is built,
 * so they hold pointers to the title, dataset and texts, which must outlive the report.
 */
#include "core/forms/colunasrelatorio.h"
#include "core/bib/bib_formato.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "platform/ui/ui.h"

namespace nvx::core {

using report::ReportContext;
using report::ReportElement;

void TituloRelatorio(TFrmModRel& r, const QString* titulo)
{
    const qreal largura = r.QR.pageSize.width() - r.QR.margins.left() - r.QR.margins.right();
    const qreal topo = r.TitleBand1->height;
    auto& t = r.TitleBand1->addText(QStringLiteral("LblTitulo"), {0, topo, largura, 20},
                                    [titulo](const ReportContext&) { return QVariant(*titulo); });
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    r.TitleBand1->height = topo + 24;
}

void ColunasRelatorio(TFrmModRel& r, std::initializer_list<ColunaRelatorio> colunas)
{
    int n = 0;
    for (const ColunaRelatorio& c : colunas) {
        // Header and detail share the number. A column with an empty title still gets its label,
        // so the numbering stays in step.
        const QString numero = QString::number(++n);
        auto& cab = r.ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + numero, {c.x, 2, c.largura, 18},
                                                  QString::fromUtf8(c.titulo));
        cab.font.setBold(true);
        auto& det = r.DetailBand1->addText(QStringLiteral("Det") + numero, {c.x, 2, c.largura, 18}, c.valor);
        if (c.direita)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

ReportElement::ValueFn TextoCampo(db::DataSet* ds, const char* campo)
{
    // The field is looked up on each call, so the text comes from the row that is current at that
    // moment.
    return [ds, campo](const ReportContext&) { return QVariant((*ds)[QString::fromLatin1(campo)].asString().trimmed()); };
}

ReportElement::ValueFn NumeroCampo(db::DataSet* ds, const char* campo, const char* mascara)
{
    return [ds, campo, mascara](const ReportContext&) {
        const db::Field& f = (*ds)[QString::fromLatin1(campo)];
        // Null prints as blank, which keeps it apart from a real zero.
        return QVariant(f.isNull() ? QString() : Bib::FormataNumero(mascara, f.asFloat()));
    };
}

void MostraRelatorio(TFrmModRel& r, bool imprime)
{
    if (!imprime)
        r.QRPreview();
    else if (!r.Imprime())
        ui::error(QStringLiteral("Não foi possível imprimir: ") + r.QR.printError(), QStringLiteral("Erro!"));
}

} // namespace nvx::core
