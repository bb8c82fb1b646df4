#include "catalog/tfrmrhist.h"
#include "catalog/colunasrelatorio.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/report/reportband.h"

namespace nvx::catalog {

TFrmRHist::TFrmRHist(db::DataSet& meses, const HistoricoVendas& h, const QString& produto, const QString& titulo,
                     QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRHist"));
    setWindowTitle(u8("Histórico de Vendas"));
    QR.title = titulo;
    QR.setData(&meses);
    AdicionaCabecalhoProduto(*this, u8("Histórico de Vendas"), produto);
    ColumnHeaderBand1->addLabel(QStringLiteral("TitMes"), {0, 2, 120, 18}, u8("Mês - Ano")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("NMES"), {0, 2, 120, 18}, report::Report::field(QStringLiteral("NMES")));
    QRBand1->addLabel(QStringLiteral("TitTotais"), {0, 2, 120, 18}, QStringLiteral("Totais:")).font.setBold(true);
    for (int i = 0; i < 5; ++i) {
        const bool mostra = i == 0 || h.totais[size_t(i)] > 0;
        const QString campo = QStringLiteral("ANO") + QString::number(i + 1);
        const QRectF r{130.0 + i * 100, 2, 90, 18};
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + campo, r,
                                                mostra ? QString::number(h.vAno + i + 1) : QString());
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(campo, r, report::Report::field(campo));
        det.visible = mostra;
        auto& tot = QRBand1->addLabel(QStringLiteral("Tot") + campo, r,
                                      mostra ? formatMoney(h.totais[size_t(i)], 0) : QString());
        for (auto* e : {&cab, &det, &tot})
            e->alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

} // namespace nvx::catalog
