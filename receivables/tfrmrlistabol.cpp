/*
 * Lays out the printed list of boletos, grouped by customer name, with a total per customer and
 * one for the period. The constructor does all the work: it binds the caller's data set to the
 * report, builds the columns and adds an extra band for rows that stand for a group. Values are
 * read through callbacks when the report is printed, not when the form is built.
 */
#include "receivables/tfrmrlistabol.h"
#include "catalog/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"

namespace nvx::receivables {

using report::BandKind;
using report::ReportContext;

// `lista` is kept by pointer and must outlive the report. `titulo` names the report, while `tit`
// is the line printed at the top.
TFrmRListaBol::TFrmRListaBol(db::DataSet& lista, const QString& titulo, const QString& tit, QHash<int, QString> agrupadas,
                             QWidget* parent)
    : TFrmModRel(parent), agrupadas_(std::move(agrupadas))
{
    setObjectName(QStringLiteral("FrmRListaBol"));
    setWindowTitle(QStringLiteral("Listagem de Boletos"));
    QR.title = titulo;
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 24);
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20}, tit);
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    // The amount column starts at 340 and is 80 wide; both totals below use the same position so
    // that the figures line up under it.
    catalog::AdicionaColunas(*this, {{"NROBANCO", "#Boleto", 0, 90},
                                     {"DTLCTO", "DtCad", 100, 70},
                                     {"DT_DOCTO", "Emissão", 180, 70},
                                     {"DTPGTO", "Vencto", 260, 70},
                                     {"VLVENCTO", "Valor", 340, 80, 2},
                                     {"DESCRICAO", "Notas Fiscais", 440, 270}});
    // Replaces the column's own value with the date part alone, formatted as day, month and year.
    // The columns must have been added first, since `find` looks up one of them.
    DetailBand1->find(QStringLiteral("DT_DOCTO"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("DT_DOCTO")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    };
    // This band follows the detail row and shows the text stored under the row's `GRUPO`. A row
    // with `GRUPO` 0 prints no such band; one with 12 prints the entry for key 12, or an empty
    // text if the key is missing.
    auto& agr = QR.addChild(*DetailBand1, QStringLiteral("Agrupados"), 21);
    agr.addText(QStringLiteral("Detalhe"), {100, 2, 610, 17}, [this](const ReportContext& c) {
        return QVariant(agrupadas_.value(c.data->fieldByName(QStringLiteral("GRUPO")).asInteger()));
    });
    agr.visibleWhen = [](const ReportContext& c) { return c.data->fieldByName(QStringLiteral("GRUPO")).asInteger() > 0; };

    auto& g = QR.addGroup(QStringLiteral("NOME"), 20, 20);
    g.header->addText(QStringLiteral("CLIFORN"), {0, 2, 70, 16}, report::Report::field(QStringLiteral("CLIFORN"))).font.setBold(true);
    g.header->addText(QStringLiteral("NOME"), {80, 2, 500, 16}, report::Report::field(QStringLiteral("NOME"))).font.setBold(true);
    g.footer->addLabel(QStringLiteral("LblTotalCliente"), {180, 2, 150, 16}, QStringLiteral("Total do Cliente")).font.setBold(true);
    // Both totals sum `VLPGTO`. This one is created with group index 0 for the customer's footer;
    // the period total is created without an index.
    auto& tc = g.footer->addText(QStringLiteral("TotalCliente"), {340, 2, 80, 16}, QR.totalValue(QR.addTotal(QStringLiteral("VLPGTO"), 0)));
    tc.decimals = 2;
    tc.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblTotalPeriodo"), {180, 2, 150, 16}, QStringLiteral("Total do Período:")).font.setBold(true);
    auto& tp = QRBand1->addText(QStringLiteral("TotalPeriodo"), {340, 2, 80, 16}, QR.totalValue(QR.addTotal(QStringLiteral("VLPGTO"))));
    tp.decimals = 2;
    tp.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblQtde"), {440, 2, 100, 16}, QStringLiteral("Qtde Boletos:"));
    // Counts the rows of the data set, so a grouped boleto counts once, whatever its extra band
    // lists.
    QRBand1->addText(QStringLiteral("Qtde"), {540, 2, 60, 16}, [](const ReportContext& c) { return QVariant(c.data->recordCount()); });
}

} // namespace nvx::receivables
