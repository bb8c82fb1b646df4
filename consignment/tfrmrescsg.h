#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// "Resumo de Produtos Consignados": open quantity and value per supplier, "Total:".
class TFrmResCsg : public core::TFrmModRel {
public:
    explicit TFrmResCsg(db::DataSet& lista, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::consignment
