#pragma once
#include "cash/analises/vendasvendedor.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Vendas por Vendedor": per salesperson the orders with their operation, customer
// and signed figures (a return subtracts), the salesperson's totals and the period's;
// with `resumo` only the totals.
class TFrmRAVVend : public core::TFrmModRel {
public:
    TFrmRAVVend(const std::vector<LinhaVendaVendedor>& linhas, bool resumo, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Comissão de Vendas"), Cliente;

private:
    db::MemDataSet linhas_;
    std::map<QString, SomaVendaVendedor> porVendedor_;
    std::map<QString, QString> nomes_;
};

} // namespace nvx::cash
