#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

// "Pendências de Compra por Editora": the open items of the supplier orders, one line
// per item grouped by publisher, under the period.
class TFrmRPendEd : public core::TFrmModRel {
public:
    TFrmRPendEd(db::DataSet& dados, const QString& subtitulo, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
