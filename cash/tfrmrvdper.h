#pragma once
#include "cash/vendasperiodo/vendasperiodo.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>
#include <vector>

namespace nvx::cash {

// "Vendas por Período": the returns and sales of each day, the month's sums under its
// name ("Março/2024") and the period's; with `soMeses` the days are left out and only
// the months and the period print. The caller sets the title `tit`.
class TFrmRVdPer : public core::TFrmModRel {
public:
    TFrmRVdPer(const std::vector<DiaVendas>& dias, bool soMeses, QWidget* parent = nullptr);

    QString tit;

private:
    db::MemDataSet linhas_;
    std::map<int, MesVendas> meses_; // by year * 100 + month
};

} // namespace nvx::cash
