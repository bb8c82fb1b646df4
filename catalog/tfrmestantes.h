#pragma once
#include "catalog/tfrmcadfiltrado.h"

class QLineEdit;

namespace nvx::catalog {

// The specialities and the shelf of each (ESPEC), on the data module's shared
// table, filtered by name; the used-book import takes a speciality's shelf as the
// copy's.
class TFrmEstantes : public TFrmCadFiltrado {
public:
    explicit TFrmEstantes(QWidget* parent = nullptr);

    // Refused while a product has the speciality.
    void Excluir() override;

    QLineEdit* DBCodigo;
    QLineEdit* DBNome;
    QLineEdit* DBEstante;
};

} // namespace nvx::catalog
