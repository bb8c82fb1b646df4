/*
 * Lays out in its constructor a report of ordered items grouped by party, with the branch of each
 * order among the columns and the description computed as each row prints.
 */
#include "orders/reservas/tfrmrlvped.h"
#include "catalog/colunasrelatorio.h"
#include "core/bib/bib_produtos.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/grupoparte.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using report::ReportContext;

TFrmRLvPed::TFrmRLvPed(db::DataSet& ped, const QString& titulo, const QString& tit, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRLvPed"));
    setWindowTitle(QStringLiteral("Livros Pedidos"));
    IniciaRelatorioItens(*this, titulo, ped, tit);
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 50}, {"editora", "Editora", 54, 60}});
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {118, 2, 380, 18}, nvx::u8("Descrição")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("Descricao"), {118, 2, 380, 18}, [](const ReportContext& c) {
        const auto campo = [&c](const char* nome) { return c.data->fieldByName(QLatin1String(nome)).asString().trimmed(); };
        return QVariant(Bib::ValorExpressaoDescricao(campo("title"), campo("author"), campo("edition")));
    });
    // The columns are placed by hand, each starting 4 after the one before it ends: Fil takes 502
    // to 532 and Pedido starts at 536. Widening one means moving those to its right.
    catalog::AdicionaColunas(*this, {{"filial", "Fil", 502, 30}, {"nped", "Pedido", 536, 50}, {"dtped", "Data", 590, 64},
                                     {"qtde", "Qtde", 658, 56, 0}});
    DetailBand1->find(QStringLiteral("dtped"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtped")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    };
    // 714 is the right edge of Qtde (658 + 56), so the totals fall under the quantities.
    AgrupaPorParte(*this, "Fornecedor:", "telcom", "Total do Fornecedor:", 714);
}

} // namespace nvx::orders
