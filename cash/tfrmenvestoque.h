#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::cash {

// "Envelhecimento do Estoque": the products still available at this branch whose
// last sale there is on or before a limit date, of one publisher or all.
class TFrmEnvEstoque : public core::TFrmModFiltro {
public:
    explicit TFrmEnvEstoque(QWidget* parent = nullptr);

    QLineEdit* DtFim;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
