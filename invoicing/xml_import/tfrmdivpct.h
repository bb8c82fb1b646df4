#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QSpinBox;

namespace nvx::invoicing {

// "Importação XML - Divisão de Caixas/Pacotes": the line of boxes or packs shown as
// the caller filled it, and the whole number (1 or more) of units to divide each into
// in DBQtde. OK or Enter in it closes with mrOk; the caller applies the division.
class TFrmDivPct : public core::TFrmPerg {
public:
    explicit TFrmDivPct(QWidget* parent = nullptr);

    QLabel* Titulo;
    QLabel* LblPrunit;
    QLabel* LblQtde;
    QLabel* LblDesc;
    QLabel* LblValor;
    QLabel* InfAdicional;
    QSpinBox* DBQtde;

protected:
    void BtnOKClick() override;
    void FormKeyPress(QChar& Key) override;
};

} // namespace nvx::invoicing
