#pragma once
#include "core/forms/tfrmmodfiltro.h"

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Cadastros": the code-and-name list of the customers, publishers, specialities,
// statuses or salespeople, the last optionally with their commissions by publisher
// and by section.
class TFrmCCad : public core::TFrmModFiltro {
public:
    explicit TFrmCCad(QWidget* parent = nullptr);

    core::GrupoRadio* Cad;
    core::GrupoRadio* Ordem;
    core::GrupoRadio* TpComissao;

    // "Tipo de Comissão" only matters for the salespeople: shown with them, hidden
    // (its choice kept) with the others.
    void CadClick();
    void GeraRel(QObject* Sender);

protected:
    void BtnVisClick(QObject* Sender) override { GeraRel(Sender); }
};

} // namespace nvx::cash
