#pragma once
#include "cash/analises/margem.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Margem Bruta" summed by publisher (portrait): quantity, cost, sales, the margin's
// share and the margin per publisher, their totals and the period's sales.
class TFrmRMargemRes : public core::TFrmModRel {
public:
    TFrmRMargemRes(const Margem& margem, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Margem Bruta"), Cliente;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
