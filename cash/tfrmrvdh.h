#pragma once
#include "cash/vendasperiodo/vendasperiodo.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Vendas por Hora": each hour of the day with its value and share of the period,
// then the total. The caller sets the title `tit`.
class TFrmRVdH : public core::TFrmModRel {
public:
    TFrmRVdH(const VendasPorHora& horas, QWidget* parent = nullptr);

    QString tit;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
