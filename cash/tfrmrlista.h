#pragma once
#include "cash/analises/listaprodutos.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Listagem de Produtos": code, ISBN, publisher, description, status, year and the
// price in reais of each product, the number of items and the status legend. The
// caller sets the subtitle `titulo`.
class TFrmRLista : public core::TFrmModRel {
public:
    TFrmRLista(const std::vector<ProdutoLista>& produtos, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Listagem de Produtos"), titulo;

protected:
    // The promotion list: "De:" (the list price) before "Por:", and no legend.
    TFrmRLista(const std::vector<ProdutoLista>& produtos, bool promocao, QWidget* parent);

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
