#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

// "Pendências de Compra": the reserved items of a school's quotes, one line per
// product grouped by publisher, under the school.
class TFrmRPendEsc : public core::TFrmModRel {
public:
    TFrmRPendEsc(db::DataSet& dados, const QString& subtitulo, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
