#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Escolas por vendedor": the schools of a salesperson, a city or a state, grouped by
// city, printed as a visit sheet with the six months of the chosen semester.
class TFrmEscVend : public core::TFrmModFiltro {
public:
    explicit TFrmEscVend(QWidget* parent = nullptr);

    core::GrupoRadio* RgPeriodo;
    QComboBox* EdtVend;
    QLabel* LblVend;
    QLineEdit* Cidade;
    QLineEdit* UF;

    void FormShow();
    void EdtVendChange();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
