#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLabel;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::stock {

// "Balanço" (criteria): the stock-take's comparisons and count listings of the shop
// or the deposit, previewed or printed.
class TFrmDifBal : public core::TFrmModFiltro {
public:
    explicit TFrmDifBal(QWidget* parent = nullptr);

    QLabel* LblTipoBal;
    core::GrupoRadio *Local, *TipoRel;

    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::stock
