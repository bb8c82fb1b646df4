/*
 * Builds a report of titles over the caller's list, grouped either by customer or by due date as
 * porCliente says. The constructor first creates the columns, then replaces the content of two of
 * them, and last adds the group footer and the closing band. Two sums of vlpgto feed the totals:
 * one belongs to the group, the other runs through the whole report and is printed in both bands.
 */
#include "receivables/tfrmrcrec.h"
#include "catalog/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"

namespace nvx::receivables {

using report::BandKind;
using report::ReportContext;

TFrmRCrec::TFrmRCrec(db::DataSet& crec, bool porCliente, const QString& titulo, const QString& tit, const QString& subTit,
                     QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCrec"));
    setWindowTitle(QStringLiteral("Contas a Receber"));
    QR.title = titulo;
    QR.setData(&crec);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 44);
    auto& cab = t.addLabel(QStringLiteral("tit"), {0, 2, 718, 20}, tit);
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    t.addLabel(QStringLiteral("SubTit"), {0, 24, 718, 18}, subTit).alignment = Qt::AlignCenter;
    catalog::AdicionaColunas(*this, {{"dtpgto", "Vencto", 0, 56},
                                     {"cliforn", "Código", 58, 50},
                                     {"nome", "Nome", 110, 150},
                                     {"fpg", "Tp", 262, 20},
                                     {"ndocto", "NDocto", 284, 80},
                                     {"compl", "Parc", 366, 24},
                                     {"NF", "Nfiscal", 392, 44},
                                     {"vlpgto", "Valor", 438, 60, 2},
                                     {"telres", "Telefone", 500, 70},
                                     {"contato", "Contato", 572, 60},
                                     {"vendedor", "Vendedor", 634, 50},
                                     {"spc", "Obs", 686, 30}});
    // Replaces the function that gives this column its text, so it must come after the columns are
    // created and use the same name. A parcel of "0", even padded with blanks, prints as nothing;
    // "1" or "A" prints as it is.
    DetailBand1->find(QStringLiteral("compl"))->value = [](const ReportContext& c) {
        const QString p = c.data->fieldByName(QStringLiteral("compl")).asString().trimmed();
        return QVariant(p == QLatin1String("0") ? QString() : p);
    };
    // The spc field is a flag, shown as the word SPC when true and left blank otherwise.
    DetailBand1->find(QStringLiteral("spc"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("spc")).asBoolean() ? QStringLiteral("SPC") : QString());
    };
    auto& g = QR.addGroup(porCliente ? QStringLiteral("cliforn") : QStringLiteral("dtpgto"), 0, 20);
    g.footer->addLabel(QStringLiteral("LblTotalGrupo"), {262, 2, 120, 16},
                       porCliente ? QStringLiteral("Total do cliente:") : QStringLiteral("Total do dia:"))
        .font.setBold(true);
    auto& total = g.footer->addText(QStringLiteral("TotalGrupo"), {438, 2, 60, 16},
                                    QR.totalValue(QR.addTotal(QStringLiteral("vlpgto"), 0)));
    total.decimals = 2;
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
    g.footer->addLabel(QStringLiteral("LblAcumulado"), {520, 2, 80, 16}, QStringLiteral("Acumulado:"));
    // One report-wide sum serves both the running total and the final one. With two groups of 100
    // and 50, the footers print 100 and 50 as group totals and 100 and 150 as Acumulado, and the
    // closing band then prints 150.
    const int acumulado = QR.addTotal(QStringLiteral("vlpgto"), -1);
    auto& acum = g.footer->addText(QStringLiteral("Acumulado"), {600, 2, 80, 16}, QR.totalValue(acumulado));
    acum.decimals = 2;
    acum.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblTotalPeriodo"), {262, 2, 150, 18}, QStringLiteral("Total do período")).font.setBold(true);
    // Starts further left than the group total to leave room for larger figures, yet ends at the
    // same right edge: 420 + 78 and 438 + 60 both give 498.
    auto& soma = QRBand1->addText(QStringLiteral("TotalPeriodo"), {420, 2, 78, 18}, QR.totalValue(acumulado));
    soma.decimals = 2;
    soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::receivables
