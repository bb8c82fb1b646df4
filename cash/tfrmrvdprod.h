#pragma once
#include "cash/vendasproduto/vendasproduto.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Vendas por Produto": the products of its caller's rows within each publisher, with
// the description, the branch's stock, quantity, list value and sale value, the
// publisher's totals, and the summary with the discount given, the other amounts and
// the period's sales. The caller sets the title `tit` and the subtitle `Cliente`.
class TFrmRVdProd : public core::TFrmModRel {
public:
    TFrmRVdProd(const VendasProduto& vendas, QWidget* parent = nullptr);
    // With `comEstoque` false (sales by customer) there is no "Disp" column and the
    // description is author " - " title.
    TFrmRVdProd(const VendasProduto& vendas, bool comEstoque, QWidget* parent = nullptr);

    QString tit, Cliente;

private:
    struct Soma {
        int qtde = 0;
        Currency lista, vendas;
    };
    db::MemDataSet linhas_;
    std::map<QString, Soma> porEditora_;
};

} // namespace nvx::cash
