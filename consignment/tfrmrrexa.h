#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// The summary per customer of the books on exam: open quantity per customer, "Total de livros:".
class TFrmRRExa : public core::TFrmModRel {
public:
    explicit TFrmRRExa(db::DataSet& lista, QWidget* parent = nullptr);

    QString titulo, subtitulo;
};

} // namespace nvx::consignment
