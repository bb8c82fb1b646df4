#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// "Inventário": what customers or events hold, with "Exame:", "Congressos:" and
// "Total:" in quantity and value at the cost price.
class TFrmRInvCli : public core::TFrmModRel {
public:
    explicit TFrmRInvCli(db::DataSet& linhas, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::consignment
