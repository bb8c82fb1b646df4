#pragma once
#include "cash/vendasproduto/vendasproduto.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>
#include <vector>

namespace nvx::cash {

// "Vendas por Produto/Vendedor" (landscape): per publisher, each product with each
// salesperson and the customers they sold it to, the salesperson's total, the
// publisher's total after its products, and the grand total. With `umaEditora` (the
// criteria named the publisher) the publisher's heading and totals are left out.
// The caller sets the title `tit` and the subtitle `Cliente`.
class TFrmRVdProd2 : public core::TFrmModRel {
public:
    TFrmRVdProd2(const std::vector<LinhaVendaProdutoVendedor>& linhas, bool umaEditora, QWidget* parent = nullptr);

    QString tit, Cliente;

private:
    struct Soma {
        QString nome; // the publisher's heading, or the salesperson's name
        int qtde = 0;
        Currency vendas;
    };
    db::MemDataSet linhas_;
    std::map<QString, Soma> porEditora_;
    std::vector<Soma> porVendedor_; // by the group's number
    Soma geral_;
};

} // namespace nvx::cash
