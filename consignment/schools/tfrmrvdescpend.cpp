/*
 * Prints sold, delivered and pending quantities per product, grouped either by publisher or by
 * grade and student. The constructor picks the group according to the options and keeps a pointer
 * to it, so that one loop at the end can place the same three sums in the group footer and in the
 * closing band. The summary form hides the detail lines and drops the group headers.
 */
#include "consignment/schools/tfrmrvdescpend.h"
#include "catalog/colunasrelatorio.h"
#include "consignment/schools/relatorioescola.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

namespace {

// Joins grade and student in one group key. It is a control character, so it does not clash with
// ordinary text in either part.
const QChar kSeparador(0x1f);

} // namespace

TFrmRVdEscPend::TFrmRVdEscPend(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent) : TFrmModRel(parent)
{
    IniciaRelatorio(*this, "FrmRVdEscPend", QStringLiteral("Pendências por Escola"), dados, o.titulo);
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 44},
                                     {"isbn1", "ISBN", 54, 90},
                                     {"title", "Descrição", 148, 330},
                                     {"qtde", "Vendido", 482, 70, 0},
                                     {"qtbaixa", "Entregue", 556, 70, 0},
                                     {"pendencia", "Pendência", 630, 80, 0}});
    const bool resumido = o.resumido;
    DetailBand1->visible = !resumido;
    report::Report::Group* g;
    if (o.porAlunos) {
        db::DataSet* ds = &dados;
        // One group per grade and student; the key carries both, the footer the name.
        g = &QR.addGroup(
            [ds](const report::ReportContext&) {
                return QVariant((*ds)[QStringLiteral("serie")].asString() + kSeparador
                                + (*ds)[QStringLiteral("nomealuno")].asString());
            },
            resumido ? 0 : 22, 22);
        // With a grade among the criteria the title already names it, so the header starts at the
        // student. Otherwise it reads like "Série: 3A - Aluno: Ana  - Pedido: 12  Data: ...", with
        // order and date from the record current at that moment.
        if (!resumido)
            g->header->addText(QStringLiteral("Aluno"), {0, 2, 700, 18}, [ds, serie = o.comSerie](const report::ReportContext&) {
                const QString aluno = QStringLiteral("Aluno: ") + (*ds)[QStringLiteral("nomealuno")].asString();
                return QVariant((serie ? aluno : QStringLiteral("Série: ") + (*ds)[QStringLiteral("serie")].asString()
                                                     + QStringLiteral(" - ") + aluno)
                                + QStringLiteral("  - Pedido: ") + (*ds)[QStringLiteral("nped")].asString()
                                + QStringLiteral("  Data: ") + formatShortDate((*ds)[QStringLiteral("dtped")].value().toDate()));
            }).font.setBold(true);
        // Section 1 is everything after the separator, so a key made of 3A and Ana prints "Total
        // do Aluno Ana".
        g->footer->addText(QStringLiteral("TotalGrupo"), {0, 2, 470, 18}, [](const report::ReportContext& c) {
            return QVariant(QStringLiteral("Total do Aluno ") + report::Report::groupKey(0)(c).toString().section(kSeparador, 1));
        }).font.setBold(true);
    } else {
        g = &GrupoEditora(*this, dados, !resumido);
        g->footer->addText(QStringLiteral("TotalGrupo"), {0, 2, 470, 18}, [](const report::ReportContext& c) {
            return QVariant(QStringLiteral("Total da Editora ") + report::Report::groupKey(0)(c).toString());
        }).font.setBold(true);
    }
    Rotulo(*QRBand1, QStringLiteral("LblTotais"), QStringLiteral("Totais:"), 148, 300);
    int n = 0;
    // Positions repeat the columns above; the last column is 80 wide and the others 70. The number
    // n grows in the second call, so Grupo0 and Total0 belong to the same field.
    for (const auto& [campo, x] : {std::pair{"qtde", 482}, {"qtbaixa", 556}, {"pendencia", 630}}) {
        const QString c = QString::fromLatin1(campo);
        Soma(*this, *g->footer, QStringLiteral("Grupo%1").arg(n), c, x, x == 630 ? 80 : 70, 0, 0);
        Soma(*this, *QRBand1, QStringLiteral("Total%1").arg(n++), c, x, x == 630 ? 80 : 70, -1, 0);
    }
}

} // namespace nvx::consignment
