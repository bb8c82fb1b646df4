#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// The items on exam per customer (landscape), "Total do Grupo" per customer.
class TFrmRLvExa4 : public core::TFrmModRel {
public:
    explicit TFrmRLvExa4(db::DataSet& lista, QWidget* parent = nullptr);

    QString titulo, subtitulo;
};

} // namespace nvx::consignment
