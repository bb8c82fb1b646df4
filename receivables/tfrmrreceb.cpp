/*
 * Lays out the landscape listing of received and expected titles over rows that the caller has
 * already selected. All the work is in the constructor: it adds the columns, replaces the value
 * function of those that need more than their own field, groups by payment form or by the chosen
 * date, and attaches the sums. The value functions and sums are worked out while the report
 * prints, so crec has to stay alive until then.
 */
#include "receivables/tfrmrreceb.h"
#include "catalog/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"
#include "receivables/recebimentos.h"

namespace nvx::receivables {

using report::BandKind;
using report::ReportContext;

namespace {

// Adds a right-aligned number to a band. The counts ask for 0 decimals; the amounts keep the
// default of 2.
report::ReportElement& valorReceb(report::ReportBand& b, const QString& nome, qreal x, qreal w, report::ReportElement::ValueFn f,
                             int decimais = 2)
{
    auto& e = b.addText(nome, {x, 2, w, 16}, std::move(f));
    e.decimals = decimais;
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

} // namespace

TFrmRReceb::TFrmRReceb(db::DataSet& crec, const CriteriosReceb& c, const QString& titulo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRReceb"));
    setWindowTitle(QStringLiteral("Recebimentos"));
    QR.title = titulo;
    QR.pageSize = {1123, 794}; // sixteen columns: landscape
    QR.setData(&crec);
    // Width in which the headings are centred; the last column ends inside it, at 934 + 70 = 1004.
    const qreal largura = 1047;
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 44);
    auto& cab = t.addLabel(QStringLiteral("tit"), {0, 2, largura, 20}, TituloRecebimentos(c));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    t.addLabel(QStringLiteral("SubTit"), {0, 24, largura, 18}, SubtituloRecebimentos(c)).alignment = Qt::AlignCenter;
    // The first text of each entry is the name by which the find calls below look the element up,
    // and they use the result directly, so a column renamed here must be renamed there too.
    catalog::AdicionaColunas(*this, {{"St", "St", 0, 24},
                                     {"Data", "Data", 26, 62},
                                     {"cliforn", "Código", 90, 48},
                                     {"razsocial", "Cliente", 140, 150},
                                     {"NF", "Nfiscal", 292, 44},
                                     {"dtemissao", "Emissão", 338, 58},
                                     {"vlcontabil", "Vl Nota", 398, 58, 2},
                                     {"ndocto", "NDocto", 458, 76},
                                     {"compl", "Parc", 536, 24},
                                     {"vlvencto", "Valor", 562, 58, 2},
                                     {"vlacresc", "Juros", 622, 50, 2},
                                     {"vldesc", "Desconto", 674, 54, 2},
                                     {"vlpgto", "Total", 730, 58, 2},
                                     {"fpg", "Tp", 790, 20},
                                     {"FontePg", "Fonte Pagadora", 812, 120},
                                     {"conta", "Conta", 934, 70}});
    // One field name drives both the "Data" column and the grouping by day, so the date printed on
    // a title is the one it is totalled under.
    const QString data = CampoDataReceb(c.tpData);
    // A title whose baixa is "N" shows as expected; any other value shows as received.
    DetailBand1->find(QStringLiteral("St"))->value = [](const ReportContext& x) {
        return QVariant(x.data->fieldByName(QStringLiteral("baixa")).asString() == QLatin1String("N") ? QStringLiteral("Prev ")
                                                                                                      : QStringLiteral("Rec"));
    };
    DetailBand1->find(QStringLiteral("Data"))->value = report::Report::field(data);
    // An instalment of "0" prints blank, while "1" prints as it is.
    DetailBand1->find(QStringLiteral("compl"))->value = [](const ReportContext& x) {
        const QString p = x.data->fieldByName(QStringLiteral("compl")).asString().trimmed();
        return QVariant(p == QLatin1String("0") ? QString() : p);
    };
    DetailBand1->find(QStringLiteral("FontePg"))->value = [](const ReportContext& x) { return QVariant(FontePg(*x.data)); };
    // Only the title lines are hidden in the summary; the subtotals and period totals sit in other
    // bands.
    DetailBand1->visible = !c.resumido;

    const bool porForma = c.tpGrupo == 1;
    // Nothing is sorted here: crec has to arrive ordered by the grouping field, or one day or
    // payment form would get several subtotals. The header height is 0 because the group's label
    // is in the footer.
    auto& g = QR.addGroup(porForma ? QStringLiteral("fpg") : data, 0, 20);
    auto& rotulo = g.footer->addText(QStringLiteral("LblTotalGrupo"), {0, 2, 200, 16}, [porForma](const ReportContext& x) {
        // The key is text or a date depending on the grouping, hence the two conversions; 5 March
        // 2025 gives "Total do dia: 05/03/2025".
        return QVariant(porForma ? QStringLiteral("Total de ") + x.groupKeys.value(0).toString().trimmed()
                                 : QStringLiteral("Total do dia: ") + x.groupKeys.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    rotulo.font.setBold(true);
    g.footer->addLabel(QStringLiteral("LblQtdeGrupo"), {292, 2, 40, 16}, QStringLiteral("Qtde:"));
    // The count is the sum of the field qtde, not of printed lines, so a row adds whatever its
    // qtde holds.
    valorReceb(*g.footer, QStringLiteral("QtdeGrupo"), 334, 40, QR.totalValue(QR.addTotal(QStringLiteral("qtde"), 0)), 0);
    valorReceb(*g.footer, QStringLiteral("TotalGrupo"), 730, 58, QR.totalValue(QR.addTotal(QStringLiteral("vlpgto"), 0)));
    // Follows each group footer with the sums so far, because its totals have no group level. Two
    // days of 100 and 50 show 100 and then 150.
    auto& acumulado = QR.addChild(*g.footer, QStringLiteral("Acumulado"), 20);
    acumulado.addLabel(QStringLiteral("LblAcumulado"), {460, 2, 90, 16}, QStringLiteral("Acumulado:"));
    auto& total = *QRBand1;
    total.addLabel(QStringLiteral("LblTotalPeriodo"), {0, 2, 200, 16}, QStringLiteral("Total do período")).font.setBold(true);
    total.addLabel(QStringLiteral("LblQtde"), {292, 2, 40, 16}, QStringLiteral("Qtde:"));
    valorReceb(total, QStringLiteral("Qtde"), 334, 40, QR.totalValue(QR.addTotal(QStringLiteral("qtde"))), 0);
    // The positions repeat those of the matching columns above and have to move with them.
    const struct {
        const char* campo;
        qreal x, w;
    } somas[] = {{"vlvencto", 562, 58}, {"vlacresc", 622, 50}, {"vldesc", 674, 54}, {"vlpgto", 730, 58}};
    for (const auto& s : somas) {
        const QString campo = QLatin1String(s.campo);
        // One total feeds both bands: it is still partial when a group's line prints and complete
        // in the final band.
        const auto soma = QR.totalValue(QR.addTotal(campo));
        valorReceb(acumulado, QStringLiteral("Acum_") + campo, s.x, s.w, soma);
        valorReceb(total, QStringLiteral("Total_") + campo, s.x, s.w, soma);
    }
}

} // namespace nvx::receivables
