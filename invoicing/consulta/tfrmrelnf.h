#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QStringList>

namespace nvx::db {
class DataSet;
}

namespace nvx::invoicing {

// The listing of the consult's result: date, name, number (the invoice's, else the
// order's), value, CNPJ, state and operation of each row; the count of operations
// and the totals per operation (TotalOP) at the end, under the heading `Tit`.
class TFrmRelNF : public core::TFrmModRel {
public:
    TFrmRelNF(db::DataSet& linhas, QWidget* parent = nullptr);

    QString Tit;
    QStringList TotalOP;
};

} // namespace nvx::invoicing
