/*
 * Prints returns and sales by day, with a total per month and one for the whole period. The days
 * become rows that carry a numeric month key, and the month sums are kept in a map under the same
 * key, which the month footer uses to find its figures while printing. Month and period totals
 * share one helper that takes functions instead of values, so the same layout serves a changing
 * group and a fixed sum.
 */
#include "cash/tfrmrvdper.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

QString valorPeriodo(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

// A bold line of sums: its label, the returns and the sales.
void linhaTotal(report::ReportBand& b, const QString& nome, std::function<QString(const ReportContext&)> rotulo,
                std::function<Currency(const ReportContext&)> dev, std::function<Currency(const ReportContext&)> venda)
{
    // The functions are captured by copy, because the band calls them while printing, long after
    // this helper has returned.
    b.addText(QStringLiteral("Total") + nome, {0, 3, 290, 18}, [rotulo](const ReportContext& c) {
        return QVariant(rotulo(c));
    }).font.setBold(true);
    // The edges 300 and 500 and the width 150 are those of the Devolução and Valor Venda columns.
    const std::pair<qreal, std::function<Currency(const ReportContext&)>> colunas[] = {{300, dev}, {500, venda}};
    int i = 0;
    for (const auto& [x, v] : colunas) {
        // The number and the suffix make the names unique, as in Soma1mes and Soma2mes.
        auto& e = b.addText(QStringLiteral("Soma%1").arg(++i) + nome, {x, 3, 150, 18},
                            [v](const ReportContext& c) { return QVariant(valorPeriodo(v(c))); });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    b.height = 24;
}

} // namespace

TFrmRVdPer::TFrmRVdPer(const std::vector<DiaVendas>& dias, bool soMeses, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdPer"));
    setWindowTitle(QStringLiteral("Vendas por Período"));
    linhas_.addField(QStringLiteral("MES"), db::FieldType::Integer);
    for (const char* c : {"dtvenda", "dev", "venda"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 20);
    linhas_.createDataSet();
    // The key is year * 100 + month, so March 2024 gives 202403 and the same month of two years
    // stays in two groups.
    for (const DiaVendas& d : dias)
        linhas_.appendRecord({d.dia.year() * 100 + d.dia.month(), d.dia.toString(QStringLiteral("dd/MM/yyyy")),
                              valorPeriodo(d.devolucao), valorPeriodo(d.venda)});
    // The key must be computed exactly as in the rows above, or the footer would find no month.
    for (const MesVendas& m : vendasPorMes(dias))
        meses_[m.ano * 100 + m.mes] = m;
    linhas_.first();
    QR.setData(&linhas_);
    static const QString semSubtitulo;
    TitulosLista(*this, &tit, &semSubtitulo);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Data", 0, 120, TextoDoCampo(ds, "dtvenda")},
                  {"Devolução", 300, 150, TextoDoCampo(ds, "dev"), true},
                  {"Valor Venda", 500, 150, TextoDoCampo(ds, "venda"), true}});
    // With months only, the day rows are hidden but still read, as their MES values drive the
    // month footers.
    DetailBand1->visible = !soMeses;

    // The month's footer under the month's name in Portuguese, and the period's sums.
    report::Report::Group& g = QR.addGroup(QStringLiteral("MES"), 0, 24);
    // Looks the month up by the key of the group being closed, not by the current row, which may
    // already belong to the next month.
    const auto mes = [this](const ReportContext& c) { return meses_[c.groupKeys.value(0).toInt()]; };
    linhaTotal(*g.footer, QStringLiteral("mes"), [mes](const ReportContext& c) { return mes(c).nome(); },
               [mes](const ReportContext& c) { return mes(c).devolucao; },
               [mes](const ReportContext& c) { return mes(c).venda; });
    // The period is summed from the days. The two sums are locals, so the functions below capture
    // them by value.
    Currency dev, venda;
    for (const DiaVendas& d : dias) {
        dev += d.devolucao;
        venda += d.venda;
    }
    linhaTotal(*QRBand1, QStringLiteral("Periodo"), [](const ReportContext&) { return QStringLiteral("Total do Período:"); },
               [dev](const ReportContext&) { return dev; }, [venda](const ReportContext&) { return venda; });
}

} // namespace nvx::cash
