#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Clientes por Vendedor": the registry rows of a salesperson, active, inactive or
// both, with the dates of their last quote and last sale, optionally the address.
class TFrmClipVend : public core::TFrmModFiltro {
public:
    explicit TFrmClipVend(QWidget* parent = nullptr);

    QComboBox* EdtVend;
    QLabel* LblVend;
    core::GrupoRadio* RGTipo;
    QCheckBox* Mostraend;

    void FormShow();
    void EdtVendChange();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
