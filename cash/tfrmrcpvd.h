#pragma once
#include "cash/analises/comprasvendas.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Compras x Vendas" (landscape): each product's purchases and sales with the margin
// and its percentage, in groups by the publisher's or supplier's name with their
// totals, and the totals of all. `fornecedor` names the groups "Fornec:" and
// "Total do Fornecedor:"; `resumido` leaves one total line per group.
class TFrmRCpVd : public core::TFrmModRel {
public:
    TFrmRCpVd(const std::vector<LinhaCompraVenda>& linhas, bool fornecedor, bool resumido, QWidget* parent = nullptr);

    QString tit;

private:
    QString semSubtitulo_;
    db::MemDataSet linhas_;
    std::map<QString, LinhaCompraVenda> porGrupo_;
};

} // namespace nvx::cash
