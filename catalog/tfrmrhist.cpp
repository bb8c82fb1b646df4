/*
 * Lays out monthly sales with five year columns, in two variants that share colunas(). One prints
 * the caller's month dataset and hides years without sales; the other copies the history into its
 * own in-memory dataset and prints it in ruled cells under the caller's titles. In both, a
 * RegraHistorico decides which headings and totals appear, and the totals come ready in
 * HistoricoVendas instead of being summed from the rows. The data must be bound and the title band
 * made before colunas() fills the remaining bands.
 */
#include "catalog/tfrmrhist.h"
#include "catalog/colunasrelatorio.h"
#include "core/bib/bib_formato.h"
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
    // The same test serves headings and totals. With totals of 0, 12, 0, 7 and 0, the first,
    // second and fourth years show.
    const auto comVendas = [](int i, double total) { return i == 0 || total > 0; };
    colunas(h, {comVendas, comVendas, "###,##0", QStringLiteral("Totais:")}, false);
}

TFrmRHist::TFrmRHist(const HistoricoVendas& h, const RegraHistorico& regra, const QString& Tit, const QString& Tit2,
                     const QString& titulo, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRHist"));
    setWindowTitle(u8("Histórico de Vendas"));
    QR.title = titulo;
    // The fields are declared in the order in which the values are appended to linha below: month
    // number, month name, then five years. Changing one order means changing the other.
    meses_.addField(QStringLiteral("MES"), db::FieldType::Integer);
    meses_.addField(QStringLiteral("NMES"), db::FieldType::String, 20);
    for (int i = 1; i <= 5; ++i)
        meses_.addField(QStringLiteral("ANO") + QString::number(i), db::FieldType::String, 20);
    meses_.createDataSet();
    // The twelve rows loaded as they are, without an insert and post each.
    for (int m = 0; m < 12; ++m) {
        // value(m) gives an empty name instead of failing when the month list is shorter than
        // twelve.
        QVariantList linha{m + 1, h.meses.value(m)};
        for (int a = 0; a < 5; ++a)
            linha << h.celulas[size_t(m)][size_t(a)];
        meses_.appendLoaded(std::move(linha));
    }
    meses_.first();
    // meses_ is a member, so these rows live as long as the report that reads them.
    QR.setData(&meses_);
    report::ReportBand& c = QR.band(report::BandKind::Title, QStringLiteral("CabHistorico"), 64);
    c.addLabel(QStringLiteral("Titulo"), {0, 0, 700, 20}, u8("Histórico de Vendas")).font.setBold(true);
    c.addLabel(QStringLiteral("Tit"), {0, 22, 700, 18}, Tit);
    c.addLabel(QStringLiteral("Tit2"), {0, 42, 700, 18}, Tit2);
    colunas(h, regra, true);
}

// Both functions of regra are called for each of the five years and must be set, since calling an
// empty std::function throws. They are used only during this call, so a temporary rule will do.
void TFrmRHist::colunas(const HistoricoVendas& h, const RegraHistorico& regra, bool riscadas)
{
    ColumnHeaderBand1->addLabel(QStringLiteral("TitMes"), {0, 2, 120, 18}, u8("Mês - Ano")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("NMES"), {0, 2, 120, 18}, report::Report::field(QStringLiteral("NMES")));
    QRBand1->addLabel(QStringLiteral("TitTotais"), {0, 2, 120, 18}, regra.rotuloTotal).font.setBold(true);
    for (int i = 0; i < 5; ++i) {
        const double total = h.totais[size_t(i)];
        // vAno is the year before the first column: with vAno = 2019 the headings run from 2020 to
        // 2024. A refused heading stays as an empty label.
        const bool cabecalho = regra.mostraCabecalho(i, total);
        const QString campo = QStringLiteral("ANO") + QString::number(i + 1);
        const QRectF r{130.0 + i * 100, 2, 90, 18};
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + campo, r,
                                                cabecalho ? QString::number(h.vAno + i + 1) : QString());
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(campo, r, report::Report::field(campo));
        // With ruled cells the monthly figures print for every year, even under a blank heading;
        // otherwise they follow the heading.
        det.visible = riscadas || cabecalho;
        auto& tot = QRBand1->addLabel(QStringLiteral("Tot") + campo, r,
                                      regra.mostraTotal(i, total) ? Bib::FormataNumero(regra.mascaraTotal, total)
                                                                  : QString());
        for (auto* e : {&cab, &det, &tot})
            e->alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // The first frame spans 0 to 125 and the years follow 100 apart, so the first year's frame is
    // 125 to 225 and encloses its text at 130 to 220. Changing the text positions above means
    // changing these too.
    if (!riscadas)
        return;
    // The ruled cells: a frame around the month and each year of every row.
    for (report::ReportBand* b : {ColumnHeaderBand1, DetailBand1, QRBand1})
        for (int i = 0; i <= 5; ++i)
            b->add(report::ReportElement::Kind::Rectangle, QStringLiteral("Celula") + QString::number(i),
                   {i == 0 ? 0.0 : 125.0 + (i - 1) * 100, 0, i == 0 ? 125.0 : 100.0, 22});
}

} // namespace nvx::catalog
