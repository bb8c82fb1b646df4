#pragma once
#include "catalog/tfrmcadfiltrado.h"

class QLineEdit;

namespace nvx::catalog {

// The condition details a used copy's notes may take (CONSERVACAO), on the data
// module's shared Conserv in their display order, filtered by description.
class TFrmConserv : public TFrmCadFiltrado {
public:
    explicit TFrmConserv(QWidget* parent = nullptr);

    // Typing alone does not move the cursor.
    void EdtPesquisaChange() override {}

    QLineEdit* DBDescricao;
    QLineEdit* DBOrdem;
};

} // namespace nvx::catalog
