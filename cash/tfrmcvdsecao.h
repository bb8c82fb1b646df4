#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Vendas por Seção": this branch's sales of a period per product section, or per
// publisher and product of one section, each with its share of the branch's sales.
class TFrmCVdSecao : public core::TFrmModFiltro {
public:
    explicit TFrmCVdSecao(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    core::GrupoRadio* TipoRel;
    QLabel* titSecao;
    QComboBox* DBSecao;
    QLabel* LblSecao;

    void TipoRelClick();
    void DBSecaoChange();

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
