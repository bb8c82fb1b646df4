#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Saldo por Cliente": code, name and open value of each customer, and the total.
class TFrmRSdCli : public core::TFrmModRel {
public:
    TFrmRSdCli(db::DataSet& sdcli, const QString& titulo, const QString& tit, QWidget* parent = nullptr);
};

} // namespace nvx::receivables
