/*
 * Lays out report bands from plain values: bold labels carry fixed text, and field texts print the
 * data. Headers and details are added in the same pass with the same left edge and width, so each
 * heading stands over its values. The product heading reuses the label-and-value line helper on a
 * title band, and the total is first registered with the report, then printed through the
 * expression for that registration.
 */
#include "catalog/colunasrelatorio.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/report/reportband.h"

namespace nvx::catalog {

void AdicionaColunas(core::TFrmModRel& r, std::initializer_list<ColunaRelatorio> colunas)
{
    for (const ColunaRelatorio& c : colunas) {
        const QString campo = QString::fromLatin1(c.nome);
        auto& cab = r.ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + campo, {c.esquerda, 2, c.largura, 18},
                                                  QString::fromUtf8(c.titulo));
        cab.font.setBold(true);
        auto& det = r.DetailBand1->addText(campo, {c.esquerda, 2, c.largura, 18}, report::Report::field(campo));
        // Zero already marks a number, printed without decimals; the default -1 leaves both
        // elements with their own alignment. The header follows the detail to the right so that it
        // stays above the digits.
        if (c.decimais >= 0) {
            det.decimals = c.decimais;
            det.alignment = cab.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
}

void AdicionaLinha(report::ReportBand& banda, const QString& nome, const QString& rotulo, const QString& valor,
                   qreal esquerda, qreal topo, qreal largura)
{
    banda.addLabel(QStringLiteral("Tit") + nome, {esquerda, topo, 90, 18}, rotulo).font.setBold(true);
    banda.addLabel(nome, {esquerda + 92, topo, largura, 18}, valor);
}

void AdicionaCabecalhoProduto(core::TFrmModRel& r, const QString& titulo, const QString& produto)
{
    report::ReportBand& c = r.QR.band(report::BandKind::Title, QStringLiteral("CabProduto"), 44);
    c.addLabel(QStringLiteral("Titulo"), {0, 0, 700, 20}, titulo).font.setBold(true);
    AdicionaLinha(c, QStringLiteral("Produto"), QStringLiteral("Produto:"), produto, 0, 22, 600);
}

void AdicionaTotal(core::TFrmModRel& r, const char* campo, qreal esquerdaRotulo, qreal esquerda, qreal largura)
{
    const int soma = r.QR.addTotal(QString::fromLatin1(campo));
    // The label stops 4 units short of the sum: from 300 with the sum at 400 it is 96 wide and
    // ends at 396. So esquerda must exceed esquerdaRotulo by more than 4.
    r.QRBand1->addLabel(QStringLiteral("TitTotal"), {esquerdaRotulo, 2, esquerda - esquerdaRotulo - 4, 18},
                        QStringLiteral("Total"))
        .font.setBold(true);
    auto& total = r.QRBand1->addText(QStringLiteral("Total"), {esquerda, 2, largura, 18}, r.QR.totalValue(soma));
    total.decimals = 0;
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::catalog
