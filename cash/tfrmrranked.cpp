/*
 * Prints the ranking of publishers, and holds the share text and the totals block that ranking
 * reports have in common. The rows go into the dataset as numbers, not texts, and the quantity and
 * share columns format the current row each time one prints. The totals are different: they are
 * worked out while the form is built and stay as fixed labels in the summary band.
 */
#include "cash/tfrmrranked.h"
#include "cash/ranking/ranking.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

// The zeros in the mask keep two decimals and a leading digit, so a zero amount still prints as a
// figure.
QString dinheiro(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

} // namespace

// The value is already a percentage and is not multiplied here: 87.5 gives "87,5%", while a
// fraction such as 0.875 would print as less than one percent.
QString TextoPercentualRanking(double p)
{
    return Bib::FormataNumero("##0.0", p) + QLatin1Char('%');
}

// Works on the summary band of whichever report is passed in, with the column edges taken from the
// caller. The amounts are read during the call, so the ranking must be complete by then.
void TotaisRanking(core::TFrmModRel& rel, const Ranking& ranking, const ColunasTotaisRanking& x)
{
    // Writes total line i, whose top is 3 + 20 * i: the four lines start at 3, 23, 43 and 63. The
    // index also keeps the element names apart.
    const auto linha = [&rel, &x](int i, const QString& rotulo, const QString& qtde, const QString& valor,
                                  const QString& perc) {
        const qreal y = 3 + 20 * i;
        rel.QRBand1->addLabel(QStringLiteral("LblTot%1").arg(i), {x.rotulo, y, 250, 18}, rotulo).font.setBold(true);
        // An empty quantity or share adds no label at all; the last two lines, which have only a
        // value, rely on this.
        if (!qtde.isEmpty())
            rel.QRBand1->addLabel(QStringLiteral("QtTot%1").arg(i), {x.qtde, y, 70, 18}, qtde).font.setBold(true);
        rel.QRBand1->addLabel(QStringLiteral("VlTot%1").arg(i), {x.valor, y, 110, 18}, valor).font.setBold(true);
        if (!perc.isEmpty())
            rel.QRBand1->addLabel(QStringLiteral("PcTot%1").arg(i), {x.perc, y, 70, 18}, perc).font.setBold(true);
    };
    linha(0, QStringLiteral("Totais do período:"), Bib::FormataNumero("###,##0", ranking.qtdePeriodo),
          dinheiro(ranking.totalPeriodo), QStringLiteral("100,0%"));
    linha(1, QStringLiteral("Totais do Ranking:"), Bib::FormataNumero("###,##0", ranking.qtdeRanking),
          dinheiro(ranking.totalRanking), TextoPercentualRanking(ranking.percentualRanking()));
    linha(2, QStringLiteral("Valor Frete/IPI/Outros:"), QString(), dinheiro(ranking.outros), QString());
    linha(3, QStringLiteral("Vendas do Período:"), QString(), dinheiro(ranking.vendasDoPeriodo()), QString());
}

TFrmRRanked::TFrmRRanked(const Ranking& ranking, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRanked"));
    setWindowTitle(QStringLiteral("Ranking de Vendas por Editora"));
    linhas_.addField(QStringLiteral("POSICAO"), db::FieldType::Integer);
    linhas_.addField(QStringLiteral("PUBLISHER"), db::FieldType::String, 6);
    linhas_.addField(QStringLiteral("NOME"), db::FieldType::String, 60);
    linhas_.addField(QStringLiteral("QTDE"), db::FieldType::Integer);
    linhas_.addField(QStringLiteral("VENDAS"), db::FieldType::Float);
    linhas_.addField(QStringLiteral("PERC"), db::FieldType::Float);
    linhas_.createDataSet();
    for (const LinhaRanking& l : ranking.linhas)
        linhas_.appendRecord({l.posicao, l.codigo, l.nomeEditora, l.qtde, l.vendas.toDouble(), l.percentual});
    linhas_.first();
    QR.setData(&linhas_);
    // Static because its address is handed over just like that of Tit, which is read after the
    // constructor ends; a plain local would be gone by then.
    static const QString semSubtitulo;
    TitulosLista(*this, &Tit, &semSubtitulo);
    // The column functions keep this pointer and use it while printing, so the dataset has to be a
    // member of the form.
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"#", 0, 40, TextoDoCampo(ds, "POSICAO"), true},
                  {"Editora", 46, 60, TextoDoCampo(ds, "PUBLISHER")},
                  {"Nome", 110, 250, TextoDoCampo(ds, "NOME")},
                  {"Qtde", 364, 70,
                   [ds](const ReportContext&) {
                       return QVariant(Bib::FormataNumero("###,##0", (*ds)[QStringLiteral("QTDE")].asInteger()));
                   },
                   true},
                  {"Valor Venda", 438, 110, ValorDoCampo(ds, "VENDAS"), true},
                  {"Perc%", 552, 70,
                   [ds](const ReportContext&) { return QVariant(TextoPercentualRanking((*ds)[QStringLiteral("PERC")].asFloat())); },
                   true}});
    // These are the left edges of the Nome, Qtde, Valor Venda and Perc% columns above, which puts
    // each total under its column.
    TotaisRanking(*this, ranking, {110, 364, 438, 552});
}

} // namespace nvx::cash
