/*
 * Adds the titles and columns of a simple listing to a report form and sends it to preview or
 * printer. Texts are given as functions that the report calls while it runs, so they show the
 * dataset's row and the titles as they are at that moment.
 */
#include "core/forms/listarelatorio.h"
#include "core/bib/bib_formato.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/ui/ui.h"

namespace nvx::core {

// Places both lines under what the title band already holds and makes the band taller: from a
// height of 60, the title goes at 60, the subtitle at 81 and the band ends at 102. Only the
// pointers are captured, so both strings must live until the report has run, and may still be
// changed before that.
void TitulosLista(core::TFrmModRel& rel, const QString* titulo, const QString* subtitulo)
{
    const qreal largura = rel.QR.pageSize.width() - rel.QR.margins.left() - rel.QR.margins.right();
    const qreal topo = rel.TitleBand1->height;
    auto& t = rel.TitleBand1->addText(QStringLiteral("tit"), {0, topo, largura, 20},
                                      [titulo](const report::ReportContext&) { return QVariant(*titulo); });
    t.font.setPixelSize(15);
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    auto& s = rel.TitleBand1->addText(QStringLiteral("Tit2"), {0, topo + 21, largura, 18},
                                      [subtitulo](const report::ReportContext&) { return QVariant(*subtitulo); });
    s.font.setPixelSize(12);
    s.alignment = Qt::AlignCenter;
    rel.TitleBand1->height = topo + 42;
}

// The function keeps the two pointers, not copies: `ds` must stay alive and `campo` should be a
// string literal or last as long as the report.
report::ReportElement::ValueFn TextoDoCampo(db::DataSet* ds, const char* campo)
{
    return [ds, campo](const report::ReportContext&) {
        return QVariant((*ds)[QString::fromLatin1(campo)].asString().trimmed());
    };
}

report::ReportElement::ValueFn ValorDoCampo(db::DataSet* ds, const char* campo)
{
    return [ds, campo](const report::ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0.00", (*ds)[QString::fromLatin1(campo)].asFloat()));
    };
}

report::ReportElement::ValueFn DataDoCampo(db::DataSet* ds, const char* campo)
{
    return [ds, campo](const report::ReportContext&) {
        return QVariant((*ds)[QString::fromLatin1(campo)].asDate().toString(QStringLiteral("dd/MM/yyyy")));
    };
}

// The heading and the detail text of a column share position and width, so they line up; `direita`
// aligns both to the right.
void ColunasLista(core::TFrmModRel& rel, report::ReportBand& banda, const std::vector<ColunaLista>& colunas)
{
    int i = 0;
    for (const ColunaLista& c : colunas) {
        ++i;
        auto& t = rel.ColumnHeaderBand1->addLabel(QStringLiteral("TitCol%1").arg(i), {c.x, 2, c.largura, 18},
                                                  QString::fromUtf8(c.titulo));
        t.font.setBold(true);
        auto& d = banda.addText(QStringLiteral("DetCol%1").arg(i), {c.x, 2, c.largura, 16}, c.texto);
        d.font.setPixelSize(11);
        if (c.direita)
            t.alignment = d.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

// Only the exact text "Imp" prints; any other value opens the preview.
void SaidaRelatorio(core::TFrmModRel& rel, const QString& tipo)
{
    MostraOuImprime(rel, tipo == QLatin1String("Imp"));
}

// A failed print is reported to the user here, with the printer's own message, and nothing is
// returned to the caller.
void MostraOuImprime(core::TFrmModRel& rel, bool imprimir)
{
    if (!imprimir)
        rel.QRPreview();
    else if (!rel.Imprime())
        ui::error(QString::fromUtf8("Não foi possível imprimir: ") + rel.QR.printError(), QStringLiteral("Erro!"));
}

} // namespace nvx::core
