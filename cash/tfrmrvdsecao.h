#pragma once
#include "cash/analises/vendassecao.h"
#include "cash/tfrmrvdprod.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Vendas por Seção", per publisher and product of one section: the products with the
// branch's stock, each publisher's totals and share of the branch's sales, and the
// summary. `resumido` leaves one total line per publisher. The caller sets the title
// `tit` and the section's name `TitSecao`.
class TFrmRVdSecao : public core::TFrmModRel {
public:
    TFrmRVdSecao(const VendasSecao& vendas, bool resumido, QWidget* parent = nullptr);

    QString tit, TitSecao;

private:
    db::MemDataSet linhas_;
    std::map<QString, SomaVendas> porEditora_;
};

} // namespace nvx::cash
