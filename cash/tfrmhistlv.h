#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLineEdit;
class QToolButton;

namespace nvx::cash {

// "Histórico por Produto": the quantities of one product sold at this branch month
// by month, over the five years that end with its last year of sales.
class TFrmHistLv : public core::TFrmModFiltro {
public:
    explicit TFrmHistLv(QWidget* parent = nullptr);

    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QToolButton* BtnPesq;

    // The product search of the three fields: one match fills them, several open
    // the product picker.
    void BtnPesqClick();

protected:
    void BtnVisClick(QObject* Sender) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace nvx::cash
