/*
 * Gives the fiscal layouts their bands, fonts, texts and row counts on top of the report engine.
 * Texts and memos are created with a callback that supplies their value at print time, and
 * EmpilharRL then uses those values to hide blank texts and stack the rest.
 */
#include "fiscal/printing/danfe/bandasrl.h"

#include "platform/db/memdataset.h"
#include "platform/report/report.h"

namespace nvx::danfe {

report::ReportBand& EncadearRL(report::Report& relatorio, report::ReportBand& anterior, const QString& nome,
                               qreal altura)
{
    // Without this, hiding the previous band would also drop the one chained to it.
    anterior.childWhenHidden = true;
    report::ReportBand& b = relatorio.addChild(anterior, nome, altura);
    b.childWhenHidden = true;
    return b;
}

void LinhasRL(db::MemDataSet& linhas, int quantas)
{
    // The field is created on the first call only; later calls just refill the rows. A count of
    // zero or less leaves the set empty.
    if (!linhas.findField(QStringLiteral("INDICE"))) {
        linhas.addField(QStringLiteral("INDICE"), db::FieldType::Integer);
        linhas.createDataSet();
    }
    linhas.emptyDataSet();
    for (int i = 0; i < quantas; ++i)
        linhas.appendRecord({i});
}

QFont FonteRL(const QString& familia, int pontos, bool negrito)
{
    QFont fonte(familia);
    DefinirPontosRL(fonte, pontos);
    fonte.setBold(negrito);
    return fonte;
}

int PontosRL(const QFont& fonte)
{
    // A font sized in points has no pixel size (Qt gives -1), so its point size is used as it is.
    return fonte.pixelSize() > 0 ? qRound(fonte.pixelSize() * 72.0 / 96) : fonte.pointSize();
}

void DefinirPontosRL(QFont& fonte, int pontos)
{
    // Qt refuses a size of zero, hence the minimum of 1. A 7 point font becomes 9 pixels, which
    // PontosRL reads back as 7.
    fonte.setPixelSize(std::max(1, qRound(pontos * 96.0 / 72)));
}

report::ReportElement& TextoRL(report::ReportBand& banda, const QString& nome, const QRectF& area, const QFont& fonte,
                               Qt::Alignment alinhamento, std::function<QString()> valor)
{
    auto& e = banda.add(report::ReportElement::Kind::Text, nome, area);
    e.font = fonte;
    e.alignment = alinhamento;
    // The callback outlives this call, so whatever it captures by reference must still exist when
    // the report prints.
    e.value = [valor = std::move(valor)](const report::ReportContext&) { return QVariant(valor()); };
    return e;
}

report::ReportElement& MemoRL(report::ReportBand& banda, const QString& nome, const QRectF& area, const QFont& fonte,
                              Qt::Alignment alinhamento, std::function<QString()> valor)
{
    // Only the horizontal alignment is kept; the text starts at the top because the box grows
    // downwards.
    auto& e = TextoRL(banda, nome, area, fonte, (alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignTop,
                      std::move(valor));
    e.wordWrap = true;
    e.stretch = true;
    return e;
}

void EmpilharRL(report::ReportBand& banda, const report::ReportContext& ctx)
{
    qreal y = 0;
    for (const auto& e : banda.elements()) {
        // A text's own rule was applied just before; one without a rule shows
        // whenever it has something to say.
        if (e->kind() == report::ReportElement::Kind::Text)
            e->visible = (!e->visibleWhen || e->visible) && !e->text(ctx).trimmed().isEmpty();
        if (!e->visible)
            continue;
        // The designed top is discarded: heights of 12, hidden and 20 give tops 0 and 12 and a
        // band 32 high.
        e->rect.moveTop(y);
        y += e->neededHeight(ctx);
    }
    banda.height = y;
}

QString QuebrasRL(const QString& texto, bool pontoEVirgula)
{
    QString s = texto;
    // CR LF goes first, or the lone CR rule would make two breaks of it.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (pontoEVirgula)
        s.replace(QLatin1Char(';'), QLatin1Char('\n'));
    return s;
}

} // namespace nvx::danfe
