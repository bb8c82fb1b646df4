#include "stock/inventario/bandasinventario.h"

#include "core/bib/bib_formato.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;

void MontaRelatorioInventario(core::TFrmModRel& r, db::DataSet* d, const QString& cabecalho,
                              const std::vector<ColunaRelInventario>& colunas)
{
    auto& QR = r.QR;
    QR.setData(d);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    const qreal topo = r.TitleBand1->height;
    auto& t = r.TitleBand1->addLabel(QStringLiteral("LblTitulo"), {0, topo, largura, 20}, cabecalho);
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    r.TitleBand1->height = topo + 24;
    for (const ColunaRelInventario& c : colunas) {
        const QString nome = QString::fromUtf8(c.titulo);
        auto& cab = r.ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + nome, {c.x, 2, c.largura, 18}, nome);
        cab.font.setBold(true);
        auto& det = r.DetailBand1->addText(QStringLiteral("Det") + nome, {c.x, 2, c.largura, 18}, c.valor);
        if (c.direita)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

void LinhaResumoInventario(core::TFrmModRel& r, int linha, const QString& rotulo,
                           const std::vector<std::pair<qreal, QString>>& valores)
{
    const qreal y = 3 + linha * 20;
    r.QRBand1->height = std::max(r.QRBand1->height, y + 22);
    auto& l = r.QRBand1->addLabel(QStringLiteral("LblResumo%1").arg(linha), {300, y, 90, 18}, rotulo);
    l.font.setBold(true);
    int i = 0;
    for (const auto& [x, texto] : valores) {
        auto& v = r.QRBand1->addLabel(QStringLiteral("Resumo%1_%2").arg(linha).arg(i++), {x, y, 90, 18}, texto);
        v.font.setBold(true);
        v.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

report::ReportElement::ValueFn TextoRelInventario(db::DataSet* d, const char* campo)
{
    return [d, campo](const ReportContext&) { return QVariant((*d)[QString::fromLatin1(campo)].asString().trimmed()); };
}

report::ReportElement::ValueFn NumeroRelInventario(db::DataSet* d, const char* padrao,
                                                   std::function<double(db::DataSet&)> valor)
{
    return [d, padrao, valor](const ReportContext&) { return QVariant(Bib::FormataNumero(padrao, valor(*d))); };
}

int InteiroRelInventario(db::DataSet& d, const char* campo)
{
    return d[QString::fromLatin1(campo)].asInteger();
}

double PrecoRelInventario(db::DataSet& d)
{
    return d[QStringLiteral("PRECO")].asFloat();
}

} // namespace nvx::stock
