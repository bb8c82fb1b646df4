#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Lista de Editoras": the publishers, optionally those of one distributor, active,
// inactive or both, with their terms and the date of their last purchase.
class TFrmListaEd : public core::TFrmModFiltro {
public:
    explicit TFrmListaEd(QWidget* parent = nullptr);

    QLineEdit* DBCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    core::GrupoRadio* RGTipo;

    void DBCFChange();

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
