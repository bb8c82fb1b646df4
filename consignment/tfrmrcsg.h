#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// "Livros Consignados" (landscape): the open consigned items per supplier,
// "Total do Fornecedor:" per supplier and "Total de consignações:" at the end.
class TFrmRCsg : public core::TFrmModRel {
public:
    explicit TFrmRCsg(db::DataSet& lista, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::consignment
