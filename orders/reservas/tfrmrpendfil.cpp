/*
 * Lays out in its constructor a report of items grouped by the field nome, with a quantity total
 * for each group and one for the whole report, taking the rows in the order the dataset gives
 * them.
 */
#include "orders/reservas/tfrmrpendfil.h"
#include "catalog/colunasrelatorio.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/grupoparte.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using report::ReportContext;

TFrmRPendFil::TFrmRPendFil(db::DataSet& ped, const QString& titulo, const QString& tit, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRPendFil"));
    setWindowTitle(QStringLiteral("Livros Pedidos a Filiais"));
    IniciaRelatorioItens(*this, titulo, ped, tit);
    catalog::AdicionaColunas(*this, {{"nbook", "Código", 0, 50}});
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {54, 2, 420, 18}, nvx::u8("Descrição")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("Descricao"), {54, 2, 420, 18}, [](const ReportContext& c) {
        const auto campo = [&c](const char* nome) { return c.data->fieldByName(QLatin1String(nome)).asString().trimmed(); };
        // Built here rather than by the Bib helpers: title "A", author "B" and edition "2" give "A
        // - B  2 ed", and a blank edition leaves the ending out.
        QString d = campo("title") + QStringLiteral(" - ") + campo("author");
        if (const QString ed = campo("edition"); !ed.isEmpty())
            d += QStringLiteral("  ") + ed + QStringLiteral(" ed");
        return QVariant(d);
    });
    catalog::AdicionaColunas(*this, {{"nped", "Pedido", 478, 50}, {"dtped", "Data", 532, 64},
                                     {"disp", "Disp", 600, 50, 0}, {"qtde", "Qtde", 654, 60, 0}});
    DetailBand1->find(QStringLiteral("dtped"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtped")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    };
    // Both bands are 22 high. The header shows the group's name and the footer repeats it beside
    // the total.
    auto& g = QR.addGroup(QStringLiteral("nome"), 22, 22);
    g.header->addLabel(QStringLiteral("LblEditora"), {0, 2, 60, 18}, QStringLiteral("Editora:")).font.setBold(true);
    g.header->addText(QStringLiteral("Editora"), {64, 2, 500, 18}, report::Report::field(QStringLiteral("nome"))).font.setBold(true);
    g.footer->addLabel(QStringLiteral("LblTotalEd"), {200, 2, 110, 18}, QStringLiteral("Total da editora")).font.setBold(true);
    // Takes the key of the group being closed rather than the field of the current row, which may
    // already belong to the next group when a footer prints.
    g.footer->addText(QStringLiteral("TotalEdNome"), {314, 2, 296, 18}, report::Report::groupKey(0)).font.setBold(true);
    // The 0 picks the total of this group, the first one added; the -1 in the last call picks the
    // total of the whole report. Both sums share the position 614, so they line up with each
    // other.
    SomaQtde(*this, *g.footer, "TotalEd", 0, 614);
    QRBand1->addLabel(QStringLiteral("LblTotal"), {200, 2, 200, 18}, QStringLiteral("Total pedido:")).font.setBold(true);
    SomaQtde(*this, *QRBand1, "Total", -1, 614);
}

} // namespace nvx::orders
