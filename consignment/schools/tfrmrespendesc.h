#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

// "Resumo de Pendências de Compra por Escola": one line per publisher with the
// separated and the open quantities, under the school.
class TFrmResPendEsc : public core::TFrmModRel {
public:
    TFrmResPendEsc(db::DataSet& dados, const QString& subtitulo, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
