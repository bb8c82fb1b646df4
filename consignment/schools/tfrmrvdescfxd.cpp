/*
 * Prints orders grouped by discount band, with each band's share of the total list value and the
 * discount granted over the whole report. The constructor reads the dataset once for the list
 * total, rewinds it and then adds the columns, the band group and the closing totals. In the
 * summary form the detail lines and band headers disappear and the footers carry the band names.
 */
#include "consignment/schools/tfrmrvdescfxd.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

namespace {

// Turns the band number of the group key into its heading: 0 is no discount, 2 is 5% to 10%, 5 is
// above 20%. Any number outside 0 to 5 gives an empty text instead of reading past the table.
QString cabecalhoFaixa(int faixa)
{
    static const char* const cabecalhos[] = {"Vendas sem desconto",
                                             "Vendas com até 5% de desconto",
                                             "Vendas entre 5% a 10% de desconto",
                                             "Vendas entre 10% a 15% de desconto",
                                             "Vendas entre 15% a 20% de desconto",
                                             "Vendas acima de 20% de desconto"};
    return faixa >= 0 && faixa <= 5 ? QString::fromUtf8(cabecalhos[faixa]) : QString();
}

} // namespace

TFrmRVdEscFxD::TFrmRVdEscFxD(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEscFxD", QStringLiteral("Vendas por Escola"), dados, o.titulo);
    // The list total must be known before printing starts, because the first band footer already
    // shows its share of it.
    double lista = 0;
    for (dados.first(); !dados.eof(); dados.next())
        lista += dados[QStringLiteral("VDLISTA")].asFloat();
    // The summing pass ended past the last record, so the dataset is rewound for the report.
    dados.first();
    db::DataSet* ds = &dados;
    catalog::AdicionaColunas(*this, {{"NPED", "Pedido", 0, 50, 0}});
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitData"), QStringLiteral("Data"), 56, 64);
    DetailBand1->addText(QStringLiteral("DTPED"), {56, 2, 64, 18}, CampoData(QStringLiteral("DTPED")));
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitCliente"), QStringLiteral("Cliente"), 124, 250);
    DetailBand1->addText(QStringLiteral("Cliente"), {124, 2, 250, 18}, [ds](const report::ReportContext&) {
        // Sales under client code 000001 print as CONSUMIDOR whatever name the record holds. The
        // code is trimmed first so that padding does not defeat the comparison.
        return QVariant((*ds)[QStringLiteral("CLIFORN")].asString().trimmed() == QLatin1String("000001")
                            ? QStringLiteral("CONSUMIDOR")
                            : (*ds)[QStringLiteral("NOME")].asString());
    });
    catalog::AdicionaColunas(*this, {{"QTDE", "Qtde", 378, 44, 0},
                                     {"VDLISTA", "Valor Lista", 426, 80, 2},
                                     {"VENDAS", "Valor Venda", 510, 80, 2}});
    Rotulo(*ColumnHeaderBand1, QStringLiteral("TitPerc"), QStringLiteral("Perc%"), 594, 60).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    DetailBand1->addText(QStringLiteral("Perc"), {594, 2, 60, 18}, [ds](const report::ReportContext&) {
        return QVariant(Percentual((*ds)[QStringLiteral("PERC")].asFloat()));
    }).alignment = Qt::AlignRight | Qt::AlignVCenter;
    // "Relatório Resumido": the band footers alone.
    DetailBand1->visible = !o.resumido;
    // A header height of 0 leaves no gap above the footers in the summary form.
    auto& g = QR.addGroup(QStringLiteral("FAIXA"), o.resumido ? 0 : 22, 22);
    if (!o.resumido)
        g.header->addText(QStringLiteral("Faixa"), {0, 2, 400, 18}, [](const report::ReportContext& c) {
            return QVariant(cabecalhoFaixa(report::Report::groupKey(0)(c).toInt()));
        }).font.setBold(true);
    const bool resumido = o.resumido;
    // The band comes from the group key and not from the current record. Band 0 reads "Total de
    // Vendas sem desconto" in the full report and just "Vendas sem desconto" in the summary.
    g.footer->addText(QStringLiteral("TotalFaixa"), {0, 2, 374, 18}, [resumido](const report::ReportContext& c) {
        const QString cab = cabecalhoFaixa(report::Report::groupKey(0)(c).toInt());
        return QVariant(resumido ? cab : QStringLiteral("Total de ") + cab);
    }).font.setBold(true);
    Soma(*this, *g.footer, QStringLiteral("QtdeFaixa"), QStringLiteral("QTDE"), 378, 44, 0, 0);
    // Registered directly instead of through Soma because PartFaixa below needs the index of this
    // sum.
    const int listaFaixa = QR.addTotal(QStringLiteral("VDLISTA"), 0);
    auto& lf = g.footer->addText(QStringLiteral("ListaFaixa"), {426, 2, 80, 18}, QR.totalValue(listaFaixa));
    lf.decimals = 2;
    lf.font.setBold(true);
    lf.alignment = Qt::AlignRight | Qt::AlignVCenter;
    Soma(*this, *g.footer, QStringLiteral("VendasFaixa"), QStringLiteral("VENDAS"), 510, 80, 0, 2);
    // A band with 500 of list value in a report of 2000 has a share of one quarter. The sum is
    // read when the footer prints, while the report total was fixed beforehand.
    g.footer->addText(QStringLiteral("PartFaixa"), {594, 2, 60, 18}, [this, listaFaixa, lista](const report::ReportContext&) {
        return QVariant(Percentual(Parte(QR.total(listaFaixa), lista)));
    }).alignment = Qt::AlignRight | Qt::AlignVCenter;

    // Three rows of 22: totals, discount granted and freight.
    QRBand1->height = 66;
    Rotulo(*QRBand1, QStringLiteral("LblTotais"), QStringLiteral("Totais:"), 124, 200);
    Soma(*this, *QRBand1, QStringLiteral("Qtde"), QStringLiteral("QTDE"), 378, 44, -1, 0);
    const int listaTotal = QR.addTotal(QStringLiteral("VDLISTA")), vendasTotal = QR.addTotal(QStringLiteral("VENDAS"));
    // Adds a bold, right-aligned figure to the closing band. Amounts pass 2 decimals, and values
    // that come from Percentual pass -1.
    const auto valor = [this](const char* nome, qreal x, qreal y, report::ReportElement::ValueFn v, int decimais) {
        auto& e = QRBand1->addText(QString::fromLatin1(nome), {x, y, 80, 18}, std::move(v));
        e.decimals = decimais;
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    valor("Lista", 426, 2, QR.totalValue(listaTotal), 2);
    valor("Vendas", 510, 2, QR.totalValue(vendasTotal), 2);
    valor("Cem", 574, 2, [](const report::ReportContext&) { return QVariant(Percentual(100)); }, -1);
    Rotulo(*QRBand1, QStringLiteral("LblDesc"), QStringLiteral("Desc concedido:"), 124, 200).rect.moveTop(22);
    // Discount is list value less sales value over all bands: 1000 listed and 900 sold give 100.
    valor("Desc", 510, 22, [this, listaTotal, vendasTotal](const report::ReportContext&) {
        return QVariant(QR.total(listaTotal) - QR.total(vendasTotal));
    }, 2);
    // The same difference measured against the list value, so 100 on 1000 is one tenth.
    valor("PercDesc", 574, 22, [this, listaTotal, vendasTotal](const report::ReportContext&) {
        return QVariant(Percentual(Parte(QR.total(listaTotal) - QR.total(vendasTotal), QR.total(listaTotal))));
    }, -1);
    Rotulo(*QRBand1, QStringLiteral("LblFrete"), QStringLiteral("Frete"), 124, 200).rect.moveTop(44);
    valor("Frete", 510, 44, [v = o.frete](const report::ReportContext&) { return QVariant(v); }, 2);
}

} // namespace nvx::consignment
