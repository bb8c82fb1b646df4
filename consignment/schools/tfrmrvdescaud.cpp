/*
 * Prints an audit list of orders that sets the sold value beside what was invoiced and discounted.
 * The constructor adds the columns, replaces the value functions of three of them to blank out
 * missing figures, and then registers three report sums. Those sums feed both the totals row and
 * the difference row below it.
 */
#include "consignment/schools/tfrmrvdescaud.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

TFrmRVdEscAud::TFrmRVdEscAud(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEscAud", QStringLiteral("Vendas por Escola"), dados, o.titulo);
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitData"), QStringLiteral("Data"), 0, 56);
    // The date is added by hand so that CampoData supplies its value; the other columns go through
    // AdicionaColunas.
    DetailBand1->addText(QStringLiteral("dtped"), {0, 2, 56, 18}, CampoData(QStringLiteral("dtped")));
    catalog::AdicionaColunas(*this, {{"nome", "Pai/Responsável", 58, 118},
                                     {"vlped", "Venda", 176, 52, 2},
                                     {"faturado", "Faturado", 232, 54, 2},
                                     {"desconto", "Desc Fin", 292, 52, 2},
                                     {"nomealuno", "Aluno", 346, 108},
                                     {"nped", "Pedido", 456, 44, 0},
                                     {"nsite", "#Site", 502, 40, 0},
                                     {"ndocto", "#Docto", 546, 62},
                                     {"qtde", "Qtd", 610, 30, 0},
                                     {"serie", "Série", 644, 74}});
    // A quote without titles shows no invoiced value, not a zero; an order without a
    // web-shop number no number.
    db::DataSet* ds = &dados;
    // The elements are found by field name, so this must follow AdicionaColunas. The whole "or" is
    // the condition of the choice: a null blanks any of the three, a zero blanks just nsite, and a
    // stored zero in faturado still prints.
    for (const char* campo : {"faturado", "desconto", "nsite"}) {
        const QString f = QString::fromLatin1(campo);
        QR.findElement(f)->value = [ds, f](const report::ReportContext&) {
            const QVariant v = (*ds)[f].value();
            return v.isNull() || (f == QLatin1String("nsite") && v.toInt() == 0) ? QVariant() : v;
        };
    }
    QRBand1->height = 44;
    Rotulo(*QRBand1, QStringLiteral("LblTotal"), QStringLiteral("Total do período:"), 58, 118);
    // The indexes are kept because the difference reads the same sums again.
    const int venda = QR.addTotal(QStringLiteral("vlped")), faturado = QR.addTotal(QStringLiteral("faturado")),
              desconto = QR.addTotal(QStringLiteral("desconto"));
    // Returns the element so that the caller can still change it; y defaults to the first row and
    // 22 selects the second.
    const auto total = [this](const char* nome, int soma, qreal x, qreal w, int decimais, qreal y = 2) {
        auto& e = QRBand1->addText(QString::fromLatin1(nome), {x, y, w, 18}, QR.totalValue(soma));
        e.decimals = decimais;
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return &e;
    };
    total("Venda", venda, 176, 52, 2);
    total("Faturado", faturado, 232, 54, 2);
    total("Desconto", desconto, 292, 52, 2);
    Soma(*this, *QRBand1, QStringLiteral("Qtde"), QStringLiteral("qtde"), 610, 30, -1, 0);
    Rotulo(*QRBand1, QStringLiteral("LblDiferenca"), QStringLiteral("Diferença:"), 58, 118).rect.moveTop(22);
    // The element starts with the sales sum as its value and gets this function instead. Sales of
    // 1000 with 940 invoiced and 50 discounted leave a difference of 10.
    total("Diferenca", venda, 176, 52, 2, 22)->value = [this, venda, faturado, desconto](const report::ReportContext&) {
        return QVariant(QR.total(venda) - QR.total(faturado) - QR.total(desconto));
    };
}

} // namespace nvx::consignment
