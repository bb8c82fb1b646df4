/*
 * Lays out in its constructor a report of items grouped by customer, taking the rows in the order
 * the dataset gives them and computing the description and the date as each row prints.
 */
#include "orders/reservas/tfrmrlistaef.h"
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

TFrmRListaEF::TFrmRListaEF(db::DataSet& lista, const QString& titulo, const QString& tit, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRListaEF"));
    setWindowTitle(titulo);
    IniciaRelatorioItens(*this, titulo, lista, tit);
    catalog::AdicionaColunas(*this, {{"nbook", "#Livro", 0, 50}});
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {54, 2, 400, 18}, nvx::u8("Descrição")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("Descricao"), {54, 2, 400, 18}, [](const ReportContext& c) {
        const auto campo = [&c](const char* nome) { return c.data->fieldByName(QLatin1String(nome)).asString().trimmed(); };
        return QVariant(Bib::ValorExpressaoDescricao(campo("title"), campo("author"), campo("edition")));
    });
    catalog::AdicionaColunas(*this, {{"nped", "Pedido", 458, 50}, {"dtped", "Data", 512, 64}, {"qtde", "Qtde", 580, 56, 0},
                                     {"nf", "NFiscal", 640, 74}});
    // Replaces the value of a column that AdicionaColunas has just created, so it must come after
    // that call. The date prints without its time, and an invalid date gives an empty text.
    DetailBand1->find(QStringLiteral("dtped"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtped")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    };
    // 636 is the right edge of the Qtde column (580 + 56), which lines the customer's total up
    // with the quantities.
    AgrupaPorParte(*this, "Cliente:", "telres", "Total do Cliente:", 636);
}

} // namespace nvx::orders
