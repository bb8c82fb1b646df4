#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

// "Auditoria de Saldo por Cliente": one line per customer whose balances disagree,
// and the number of customers.
class TFrmRAudSdCli : public core::TFrmModRel {
public:
    explicit TFrmRAudSdCli(db::DataSet& lista, QWidget* parent = nullptr);

    QString Tit = QStringLiteral("Auditoria de Saldo por Cliente");
};

} // namespace nvx::cash
