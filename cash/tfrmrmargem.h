#pragma once
#include "cash/analises/margem.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Margem Bruta" by product (landscape): per publisher the products with quantity,
// cost and sales per unit and in all, the margin and its share of the sales, the
// publisher's totals, and the period's totals with the other amounts and the sales.
// The caller sets the title `tit`; the label `Cliente` below it stays blank.
class TFrmRMargem : public core::TFrmModRel {
public:
    TFrmRMargem(const Margem& margem, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Margem Bruta"), Cliente;

private:
    db::MemDataSet linhas_;
    std::map<QString, Margem> porEditora_;
};

// The printed figures of a sum: quantity, cost and sales per unit and in all, the
// margin's share of the sales and the margin, empty where they would divide by 0.
struct TextosMargem {
    QString qtde, custoUnit, custo, vendaUnit, vendas, perc, margem;
    TextosMargem(int qtde, Currency custo, Currency vendas);
};

// The second line of the summary: "Valor Frete/IPI/Outros:" (blank without them)
// and "Vendas do Período:", at x positions `rotulos` and `valores`.
void LinhaVendasDoPeriodo(report::ReportBand& banda, const Margem& m, qreal y, qreal rotulo1, qreal valor1,
                          qreal rotulo2, qreal valor2);

} // namespace nvx::cash
