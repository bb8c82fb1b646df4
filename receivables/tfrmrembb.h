#pragma once
#include "core/forms/tfrmperg.h"
#include "receivables/remessas/remessa001.h"

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Remessa - Boleto Banco do Brasil": the model of bank 001's remittance file and
// the wallet kind (for wallets 11 and 17). OK closes with mrOk.
class TFrmRemBB : public nvx::core::TFrmPerg {
public:
    explicit TFrmRemBB(QWidget* parent = nullptr);

    nvx::core::GrupoRadio* ModArq;
    nvx::core::GrupoRadio* TpCarteira;

    ModeloBB modelo() const;
    // "01" Simples, "04" Descontada, "08" BBVendor, "02" Vinculada.
    QString tipoCarteira() const;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::receivables
