#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QPlainTextEdit;

namespace nvx::orders {

// "Cancelamento de Pedido/Nota Fiscal": the reason of a cancellation, whose first
// line must have at least 15 characters. "Cancelar" accepts, "Sair" gives up.
class TFrmMotivoCanc : public core::TFrmPerg {
public:
    explicit TFrmMotivoCanc(QWidget* parent = nullptr);

    // The first line of the reason has enough characters.
    static bool MotivoValido(const QString& texto);

    QLabel* LblPed;
    QLabel* LblCF;
    QLabel* LblEstorno;
    QPlainTextEdit* Memo1;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::orders
