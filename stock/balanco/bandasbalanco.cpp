#include "stock/balanco/bandasbalanco.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;
using report::ReportElement;

void MontaRelatorioBalanco(core::TFrmModRel& r, db::DataSet* d, const QString* titulo, std::initializer_list<ColunaBalanco> colunas)
{
    auto& QR = r.QR;
    QR.setData(d);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    const qreal topo = r.TitleBand1->height;
    auto& t = r.TitleBand1->addText(QStringLiteral("LblTitulo"), {0, topo, largura, 20},
                                    [titulo](const ReportContext&) { return QVariant(*titulo); });
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    r.TitleBand1->height = topo + 24;
    for (const ColunaBalanco& c : colunas) {
        const QString nome = QString::fromUtf8(c.titulo);
        auto& cab = r.ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + nome, {c.x, 2, c.largura, 18}, nome);
        cab.font.setBold(true);
        auto& det = r.DetailBand1->addText(QStringLiteral("Det") + nome, {c.x, 2, c.largura, 18}, c.valor);
        if (c.direita)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

ReportElement::ValueFn TextoBalanco(db::DataSet* d, const char* campo)
{
    return [d, campo](const ReportContext&) { return QVariant((*d)[QString::fromLatin1(campo)].asString().trimmed()); };
}

QString NomeEditoraBalanco(db::DataSet* d)
{
    return (*d)[QStringLiteral("nome")].asString().trimmed();
}

} // namespace nvx::stock
