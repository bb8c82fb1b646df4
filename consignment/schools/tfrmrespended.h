#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

// "Resumo de Pendências de Compra por Editora": one line per publisher with its open
// quantity, under the period.
class TFrmResPendEd : public core::TFrmModRel {
public:
    TFrmResPendEd(db::DataSet& dados, const QString& subtitulo, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
