/*
 * Lays out the list of reserved books from the dataset it is given, with one detail line per
 * reservation and the total of reserved copies at the end. When the list covers several customers,
 * each item gets a second line with customer, telephone and contact.
 */
#include "orders/tfrmrlvres.h"
#include "catalog/colunasrelatorio.h"
#include "orders/camposrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

#include <tuple>

namespace nvx::orders {

using report::ReportContext;

TFrmRlvres::TFrmRlvres(db::DataSet& reserva, const QString& titulo, const QString& tit, bool umCliente, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRlvres"));
    setWindowTitle(QStringLiteral("Livros Reservados"));
    IniciaRelatorioItens(*this, titulo, reserva, tit);
    catalog::AdicionaColunas(*this, {{"dtped", "Data", 0, 64}, {"nped", "Reserva", 74, 46}, {"nbook", "#Livro", 128, 42}});
    ColunaDescricao(*this, "author", "title", "edition", 178, 394);
    catalog::AdicionaColunas(*this, {{"qtde", "Res", 576, 44, 0}, {"disp", "Disp", 624, 44, 0}, {"qtped", "Ped", 672, 44, 0}});
    // Replaces the value of the column created above, found by its name, so it must come after
    // AdicionaColunas. The date is printed without its time, and an invalid date gives an empty
    // text.
    DetailBand1->find(QStringLiteral("dtped"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtped")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    };
    if (umCliente) {
        // The customer is in the heading: one line per item.
        DetailBand1->height = 17;
    } else {
        // Room for two lines: the second starts at 19 and is 17 high, ending at 36.
        DetailBand1->height = 38;
        for (auto [nome, rotulo, campo, x, wRotulo, w] :
             {std::tuple{"Cliente", "Cliente:", "nome", 20.0, 50.0, 330.0}, std::tuple{"Tel", "Tel:", "telres", 404.0, 28.0, 110.0},
              std::tuple{"Contato", "Contato:", "contato", 546.0, 58.0, 114.0}}) {
            DetailBand1->addLabel(QStringLiteral("Tit") + QLatin1String(nome), {x, 19, wRotulo, 17}, QLatin1String(rotulo))
                .font.setBold(true);
            // The value starts 2 units after its label: for "Cliente:" 20 + 50 + 2 = 72, and its
            // 330 end at 402, just before "Tel:" at 404.
            DetailBand1->addText(QLatin1String(nome), {x + wRotulo + 2, 19, w, 17}, report::Report::field(QLatin1String(campo)));
        }
    }
    QRBand1->addLabel(QStringLiteral("LblTotal"), {360, 2, 210, 18}, QStringLiteral("Total de livros reservados:")).font.setBold(true);
    // Same left edge and width as the "Res" column, so the sum stands right under the quantities
    // it adds.
    auto& total = QRBand1->addText(QStringLiteral("Total"), {576, 2, 44, 18}, QR.totalValue(QR.addTotal(QStringLiteral("qtde"))));
    total.decimals = 0;
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::orders
