/*
 * Holds the small pieces the cash lists share: bold texts for a report band, and the formatting of
 * figures and subtitles.
 */
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

report::ReportElement& TextoNegrito(report::ReportBand& banda, const QString& nome, const QRectF& lugar,
                                    report::ReportElement::ValueFn valor, bool direita)
{
    // The reference points at the element the band just made, so callers can go on adjusting its
    // font or alignment.
    auto& e = banda.addText(nome, lugar, std::move(valor));
    e.font.setBold(true);
    if (direita)
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

report::ReportElement& TextoNegrito(report::ReportBand& banda, const QString& nome, const QRectF& lugar,
                                    const QString& texto, bool direita)
{
    // The lambda keeps its own copy of the text, since it is called at print time, after the
    // caller's string may be gone.
    return TextoNegrito(banda, nome, lugar, [texto](const report::ReportContext&) { return QVariant(texto); }, direita);
}

QString TextoDinheiro(Currency v)
{
    // C++ initialises a local static once even when several threads arrive together, so the
    // pattern is parsed a single time.
    static const Bib::FormatoNumero dinheiro("###,##0.00");
    return dinheiro(v.toDouble());
}

QString TextoQuantidade(qint64 q)
{
    static const Bib::FormatoNumero quantidade("###,##0");
    // The conversion to double is exact up to 2^53.
    return quantidade(double(q));
}

QString SubtituloCaixa(const QString& caixa, const QString& fechamento)
{
    if (!caixa.isEmpty() && !fechamento.isEmpty())
        return QStringLiteral("Caixa: ") + caixa + QStringLiteral(" - Fechamento: ") + fechamento;
    if (!caixa.isEmpty())
        return QStringLiteral("Caixa: ") + caixa;
    if (!fechamento.isEmpty())
        return QStringLiteral("Fechamento: ") + fechamento;
    return QString();
}

} // namespace nvx::cash
