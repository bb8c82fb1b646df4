#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

// "Itens a Separar (Apanha)": the wave's rows per publisher with the shelf location.
class TFrmRApanha2 : public core::TFrmModRel {
public:
    TFrmRApanha2(db::DataSet& itens, QWidget* parent = nullptr);
};

} // namespace nvx::shipping
