#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Relatório de Boletos": the boletos of the issue screen's list (its marked rows),
// landscape, with their numbers, due dates and values, and the count and total.
// `tit` and `Tit2` are the two lines under the title, read when the page prints.
class TFrmRelBol : public core::TFrmModRel {
public:
    explicit TFrmRelBol(db::DataSet& AxBol, QWidget* parent = nullptr);

    QString tit;
    QString Tit2;
};

} // namespace nvx::receivables
