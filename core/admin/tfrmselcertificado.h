#pragma once
// "Seleção de Certificado Digital": a grid of certificates filled by the caller, one row chosen.
#include "core/forms/tfrmbase.h"

class QPushButton;
class QTableWidget;

namespace nvx::core {

// The caller fills the titles and rows of StringGrid1, runs the dialog modally and,
// on OK, reads the grid's current row.
class TFrmSelCertificado : public TFrmBase {
public:
    explicit TFrmSelCertificado(QWidget* parent = nullptr);

    QTableWidget* StringGrid1;
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;
};

} // namespace nvx::core
