#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// The items on exam of one customer (landscape), under the customer's line.
class TFrmRlvexa2 : public core::TFrmModRel {
public:
    explicit TFrmRlvexa2(db::DataSet& lista, QWidget* parent = nullptr);

    QString titulo, subtitulo;
};

} // namespace nvx::consignment
