/*
 * Supplies the building blocks from which the separation reports are laid out: title, detail
 * columns, group header lines and group total. Layout happens once, when these functions add
 * elements to the bands; the values are functions that run at print time against the current row
 * or the current text of a string. Data sets and strings are therefore held by pointer and must
 * outlive the printing.
 */
#include "shipping/relatorioseparacao.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"

#include <QLocale>

namespace nvx::shipping {

using report::ReportContext;

void TituloSeparacao(core::TFrmModRel& r, const QString& titulo)
{
    const qreal largura = r.QR.pageSize.width() - r.QR.margins.left() - r.QR.margins.right();
    // The title starts where the band ended before the call, so whatever is already in the band
    // must be added first.
    const qreal topo = r.TitleBand1->height;
    auto& t = r.TitleBand1->addLabel(QStringLiteral("Titulo"), {0, topo, largura, 20}, titulo);
    t.font.setPixelSize(16);
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    r.TitleBand1->height = topo + 24;
}

// The field is looked up anew for each value printed, so the text follows the data set's current
// row. The name is copied into a QString, so the caller's pointer need not live on.
report::ReportElement::ValueFn TextoCampo(db::DataSet* ds, const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    return [ds, n](const ReportContext&) { return QVariant((*ds)[n].asString().trimmed()); };
}

report::ReportElement::ValueFn DataCampo(db::DataSet* ds, const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    return [ds, n](const ReportContext&) { return QVariant((*ds)[n].asDate().toString(QStringLiteral("dd/MM/yyyy"))); };
}

report::ReportElement::ValueFn InteiroCampo(db::DataSet* ds, const char* nome)
{
    // The locale is fixed to Brazil so the workstation's own setting has no effect: 12345 prints
    // as 12.345.
    const QString n = QString::fromLatin1(nome);
    return [ds, n](const ReportContext&) {
        return QVariant(QLocale(QLocale::Portuguese, QLocale::Brazil).toString((*ds)[n].asInteger()));
    };
}

void ColunasSeparacao(core::TFrmModRel& r, report::ReportBand& titulos, qreal topo,
                      const QList<ColunaSeparacao>& colunas)
{
    for (const ColunaSeparacao& c : colunas) {
        const QString nome = QString::fromUtf8(c.titulo);
        auto& t = titulos.addLabel(nome, {c.x, topo, c.largura, 14}, nome);
        t.font.setPixelSize(12);
        t.font.setBold(true);
        // Title and value share x and width, which keeps them aligned although they lie in
        // different bands.
        auto& d = r.DetailBand1->addText(nome, {c.x, 0, c.largura, 14}, c.valor);
        d.font.setPixelSize(11);
        if (c.direita)
            t.alignment = d.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // The height is set, not added to, so one call must bring the whole list of columns.
    r.DetailBand1->height = 16;
}

report::ReportElement& TextoGrupoSeparacao(report::ReportBand& cabecalho, const QString& nome, qreal topo,
                                           const QString& prefixo, const QString* texto)
{
    // The pointer is captured, not the text: the caller changes the string as groups change and
    // the header prints what it holds at that moment.
    auto& e = cabecalho.addText(nome, {0, topo, 700, 16}, [texto](const ReportContext&) { return QVariant(*texto); });
    e.prefix = prefixo;
    e.font.setPixelSize(13);
    e.font.setBold(true);
    return e;
}

void LinhasGrupoSeparacao(report::ReportBand& cabecalho, const QString* cliente, const QString& nome,
                          const QString& prefixo, const QString* segunda)
{
    TextoGrupoSeparacao(cabecalho, QStringLiteral("Cliente"), 2, QStringLiteral("Cliente: "), cliente);
    TextoGrupoSeparacao(cabecalho, nome, 20, prefixo, segunda);
    cabecalho.add(report::ReportElement::Kind::Line, QStringLiteral("Linha"), {0, 39, 700, 1});
}

void TotalGrupoSeparacao(core::TFrmModRel& r, report::Report::Group& g)
{
    // The total is bound to the group added last, so call this right after adding `g` and before
    // adding another: with two groups the index is 1.
    const int soma = r.QR.addTotal(QStringLiteral("QTDE"), static_cast<int>(r.QR.groups().size()) - 1);
    auto& total = g.footer->addText(QStringLiteral("Total"), {560, 2, 140, 14}, r.QR.totalValue(soma));
    total.prefix = QStringLiteral("Total: ");
    total.decimals = 0;
    total.font.setBold(true);
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::shipping
