#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Margem Bruta": cost, sales and gross margin of this branch's sales over a period,
// by product within each publisher or summed by publisher, for one publisher or all
// and for one kind of person or both. It only reads: the cost of an item without
// one is worked out in the statement.
class TFrmCMargem : public core::TFrmModFiltro {
public:
    explicit TFrmCMargem(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    core::GrupoRadio* RGTipo;
    QCheckBox* Resumo;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
